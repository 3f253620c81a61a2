// The portal's built-in player for bare streams. Its address names the stream (u), its kind
// (k: hls, flv or ts) and this run's token (t). Every request for the stream goes through the
// portal's scheme (fetch?t=…&u=…), which fetches it upstream, so the stream's server needs no
// cross-origin headers. A stream that does not play leaves a black area and is reported once
// (failed?t=…&why=…), which the portal writes to its diagnostics.
"use strict";

(function () {
    const params = new URLSearchParams(location.search);
    const token = params.get("t") || "";
    const stream = params.get("u") || "";
    const kind = params.get("k") || "";
    const video = document.getElementById("picture");
    let failed = false;

    function through_portal(url) {
        return "fetch?t=" + encodeURIComponent(token) + "&u=" + encodeURIComponent(url);
    }

    // When the viewer changes channel the player stops with the page, so no stream goes on
    // loading behind the next one; an "unload" handler also keeps the page out of WebKit's
    // back-forward cache, where its media pipeline would live on.
    function stop_with_page(stop) {
        window.addEventListener("unload", function () {
            stop();
            video.removeAttribute("src");
            video.load();
        });
    }

    function fail(why) {
        if (failed)
            return;
        failed = true;
        video.classList.add("failed");
        video.removeAttribute("src");
        const report = new XMLHttpRequest();
        report.open("GET", "failed?t=" + encodeURIComponent(token) + "&why=" + encodeURIComponent(why));
        report.send();
    }

    function play_hls() {
        if (typeof Hls === "undefined")
            return fail("the HLS player library is not installed");
        if (!Hls.isSupported())
            return fail("this browser cannot play HLS (no Media Source Extensions)");
        // Relative addresses in a playlist are relative to the upstream address that answered
        // it (after redirects), which the portal names in a header, not to the scheme's address.
        const Base = Hls.DefaultConfig.loader;
        class UpstreamLoader extends Base {
            load(context, config, callbacks) {
                const asked = context.url;
                const succeeded = callbacks.onSuccess;
                const wrapped = Object.assign({}, callbacks, {
                    onSuccess: function (response, stats, loaded, details) {
                        const answered = details && details.getResponseHeader
                            ? details.getResponseHeader("X-Upstream-Address") : null;
                        response.url = answered || asked;
                        succeeded(response, stats, loaded, details);
                    },
                });
                super.load(context, config, wrapped);
            }
        }
        const hls = new Hls({
            loader: UpstreamLoader,
            // hls.js resolves every address against the stream's own, then asks the portal.
            xhrSetup: function (xhr, url) {
                xhr.open("GET", through_portal(url), true);
            },
            manifestLoadingMaxRetry: 2,
            levelLoadingMaxRetry: 2,
            fragLoadingMaxRetry: 3,
        });
        hls.on(Hls.Events.ERROR, function (event, data) {
            if (!data.fatal)
                return;
            const status = data.response && data.response.code ? " HTTP " + data.response.code : "";
            fail(data.type + " " + data.details + status);
            hls.destroy();
        });
        stop_with_page(function () { hls.destroy(); });
        hls.loadSource(stream);
        hls.attachMedia(video);
    }

    function play_mpegts(type) {
        if (typeof mpegts === "undefined")
            return fail("the FLV/MPEG-TS player library is not installed");
        if (!mpegts.isSupported())
            return fail("this browser cannot play " + type + " (no Media Source Extensions)");
        const player = mpegts.createPlayer(
            {type: type, isLive: true, url: through_portal(stream)},
            {enableWorker: false, lazyLoad: false, autoCleanupSourceBuffer: true});
        player.on(mpegts.Events.ERROR, function (type, details, info) {
            const status = info && info.code ? " HTTP " + info.code : "";
            fail(type + " " + details + status);
            player.destroy();
        });
        stop_with_page(function () { player.destroy(); });
        player.attachMediaElement(video);
        keep_moving();
        player.load();
        const started = player.play();
        if (started && started.catch)
            started.catch(function () {});
    }

    // WebKit's media pipeline sometimes never finishes a seek made while it starts (mpegts.js
    // seeks over the small gap before the first buffered moment): the time stays put, "seeking"
    // never ends, though seconds are buffered ahead. hls.js steps over such stalls itself; for
    // mpegts.js the player seeks once more, a little further on, when the time has not moved
    // for two seconds while more than half a second is buffered ahead of it.
    function keep_moving() {
        let last = -1, still = 0;
        setInterval(function () {
            if (failed || video.paused)
                return;
            const now = video.currentTime;
            still = now === last ? still + 1 : 0;
            last = now;
            if (still < 2)
                return;
            for (let i = 0; i < video.buffered.length; i++) {
                const start = video.buffered.start(i), end = video.buffered.end(i);
                if (end - Math.max(now, start) > 0.5) {
                    video.currentTime = Math.max(now, start) + 0.1;
                    still = 0;
                    break;
                }
            }
        }, 1000);
    }

    video.addEventListener("error", function () {
        const error = video.error;
        fail("the picture cannot be played" + (error ? " (media error " + error.code + (error.message ? ": " + error.message : "") + ")" : ""));
    });

    // Only the library the stream needs is loaded: each is several hundred KiB of script.
    function with_library(file, play) {
        const script = document.createElement("script");
        script.src = file;
        script.onload = play;
        script.onerror = play; // play() reports the library as missing
        document.head.appendChild(script);
    }

    if (kind === "hls")
        with_library("hls.min.js", play_hls);
    else if (kind === "flv")
        with_library("mpegts.js", function () { play_mpegts("flv"); });
    else if (kind === "ts")
        with_library("mpegts.js", function () { play_mpegts("mpegts"); });
    else
        fail("unknown stream kind '" + kind + "'");
})();
