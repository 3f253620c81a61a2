// The portal's built-in player for bare streams. Its address names the stream (u), its kind
// (k: hls, flv or ts) and this run's token (t). Every request for the stream goes through the
// portal's scheme (fetch?t=…&u=…), which fetches it upstream, so the stream's server needs no
// cross-origin headers. A picture that stops moving is restarted a few times (see watch_over);
// a stream that does not play, or does not resume, leaves a black area and is reported once
// (failed?t=…&why=…), which the portal writes to its diagnostics.
//
// The portal reads a stream from its server only as fast as this page takes it: the page says
// how much of each answer it has taken (ack?t=…&f=…&b=…), and holds that back while more than
// kAheadSeconds are buffered ahead of the picture, so a server that sends faster than the picture
// plays is slowed to its pace. The page also says every few seconds (hb, from the portal) that it
// is alive (alive?t=…): the portal ends and restarts a page that stops answering.
"use strict";

(function () {
    const params = new URLSearchParams(location.search);
    const token = params.get("t") || "";
    const stream = params.get("u") || "";
    const kind = params.get("k") || "";
    const video = document.getElementById("picture");
    let failed = false;
    // What the watchdog calls to get a stalled picture moving again (set by the player in use),
    // and what ends the player in use.
    let restart = null;
    let stop = function () {};
    // Whether the picture's end is the stream's end: true for HLS (a playlist that says it is
    // complete); an FLV or MPEG-TS stream is live, and ends only when its connection does.
    let may_end = false;
    const heartbeat_seconds = Number(params.get("hb")) || 2;
    const kAheadSeconds = 30;
    const kAckBytes = 256 * 1024;

    // Every request gets an address of its own (n, which the portal ignores): WebKit's cache
    // would otherwise answer a live playlist asked again, or a stream asked again after a
    // restart, or a report, with what the same address answered before.
    let requests = 0;
    function once(address) {
        requests += 1;
        return address + "&n=" + Date.now().toString(36) + "." + requests;
    }

    function through_portal(url) {
        return once("fetch?t=" + encodeURIComponent(token) + "&u=" + encodeURIComponent(url));
    }

    // The page's own requests to the portal go past the wrapped fetch below.
    const plain_fetch = window.fetch.bind(window);
    function tell_portal(what) {
        plain_fetch(once(what + (what.indexOf("?") < 0 ? "?" : "&") + "t=" + encodeURIComponent(token)))
            .catch(function () {});
    }

    // Seconds buffered ahead of the picture, to the end of the last buffered range (a picture
    // stuck before a gap has all of it ahead, as far as what to load next is concerned).
    function seconds_ahead() {
        const ranges = video.buffered;
        return ranges.length > 0 ? Math.max(0, ranges.end(ranges.length - 1) - video.currentTime) : 0;
    }

    // Says what the page took of one answer of the portal (its X-Fetch-Id), in steps of
    // kAckBytes, and not while far enough ahead: then it looks again shortly.
    function taker(id) {
        let taken = 0, said = 0, waiting = null;
        function say() {
            waiting = null;
            if (taken === said)
                return;
            if (seconds_ahead() > kAheadSeconds) {
                waiting = setTimeout(say, 500);
                return;
            }
            said = taken;
            tell_portal("ack?f=" + id + "&b=" + taken);
        }
        return function (total) {
            taken = Math.max(taken, total);
            if (waiting === null && taken - said >= kAckBytes)
                say();
        };
    }

    // mpegts.js reads a live stream with fetch(): the answer's body is handed on as the player
    // reads it, and what it read is said to the portal.
    window.fetch = function (input, init) {
        return plain_fetch(input, init).then(function (response) {
            const id = response.headers.get("X-Fetch-Id");
            if (!id || !response.body)
                return response;
            const took = taker(id);
            const reader = response.body.getReader();
            let total = 0;
            const body = new ReadableStream({
                pull: function (controller) {
                    return reader.read().then(function (part) {
                        if (part.done) {
                            controller.close();
                            return;
                        }
                        total += part.value.byteLength;
                        controller.enqueue(part.value);
                        took(total);
                    });
                },
                cancel: function (reason) {
                    return reader.cancel(reason);
                },
            });
            const passed = new Response(body, {status: response.status, statusText: response.statusText,
                                               headers: response.headers});
            Object.defineProperty(passed, "url", {value: response.url});
            return passed;
        });
    };

    // hls.js reads with XMLHttpRequest: its progress says what the page took.
    function watch_progress(xhr) {
        let took = null;
        xhr.addEventListener("progress", function (event) {
            if (took === null) {
                const id = xhr.getResponseHeader("X-Fetch-Id");
                if (!id)
                    return;
                took = taker(id);
            }
            took(event.loaded);
        });
    }

    setInterval(function () { tell_portal("alive"); }, heartbeat_seconds * 1000);
    tell_portal("alive");
    // A test hook (the portal's TV_TEST_PLAYER_HANG): the page stops answering, as one whose
    // web process hangs in its media pipeline does.
    if (params.get("hang"))
        setTimeout(function () { for (;;) { /* hang */ } }, 3000);

    // When the viewer changes channel the player stops with the page, so no stream goes on
    // loading behind the next one; an "unload" handler also keeps the page out of WebKit's
    // back-forward cache, where its media pipeline would live on.
    window.addEventListener("unload", function () {
        stop();
        video.removeAttribute("src");
        video.load();
    });

    // A player being ended is no longer the one in use, so nothing it reports while it ends
    // counts; and whatever its destroy() throws must not keep the next one from starting.
    function end_quietly(player) {
        try {
            if (player)
                player.destroy();
        } catch (e) {
            // nothing to do: the player is dropped either way
        }
    }

    function fail(why) {
        if (failed)
            return;
        failed = true;
        tell_portal("failed?why=" + encodeURIComponent(why));
        stop();
        video.classList.add("failed");
        video.removeAttribute("src");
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
        let hls = null;
        function start() {
            const mine = new Hls({
                loader: UpstreamLoader,
                // hls.js resolves every address against the stream's own, then asks the portal.
                xhrSetup: function (xhr, url) {
                    xhr.open("GET", through_portal(url), true);
                    watch_progress(xhr);
                },
                // What is kept of played media, and how far ahead it is loaded, is bounded, so
                // memory levels off however long a live stream plays; and the variant chosen
                // fits the browser area.
                backBufferLength: 30,
                maxBufferLength: 30,
                maxMaxBufferLength: 60,
                capLevelToPlayerSize: true,
                manifestLoadingMaxRetry: 2,
                levelLoadingMaxRetry: 2,
                fragLoadingMaxRetry: 3,
            });
            let media_recovered = false;
            mine.on(Hls.Events.ERROR, function (event, data) {
                if (!data.fatal || mine !== hls)
                    return;
                // A fatal media error (a segment the pipeline would not take) is worth one reset
                // of the pipeline by hls.js before the stream counts as failed.
                if (data.type === Hls.ErrorTypes.MEDIA_ERROR && !media_recovered) {
                    media_recovered = true;
                    mine.recoverMediaError();
                    return;
                }
                const status = data.response && data.response.code ? " HTTP " + data.response.code : "";
                fail(data.type + " " + data.details + status);
            });
            hls = mine;
            hls.loadSource(stream);
            hls.attachMedia(video);
        }
        stop = function () {
            const old = hls;
            hls = null;
            end_quietly(old);
        };
        // The stream loaded afresh: a live stream starts again near its live edge.
        restart = function () {
            stop();
            start();
        };
        may_end = true;
        start();
        watch_over();
    }

    function play_mpegts(type) {
        if (typeof mpegts === "undefined")
            return fail("the FLV/MPEG-TS player library is not installed");
        if (!mpegts.isSupported())
            return fail("this browser cannot play " + type + " (no Media Source Extensions)");
        let player = null;
        function start() {
            const mine = mpegts.createPlayer(
                {type: type, isLive: true, url: through_portal(stream)},
                {enableWorker: false, lazyLoad: false, autoCleanupSourceBuffer: true,
                 // What is kept of played media: cleaned up past 30 s, down to 20 s.
                 autoCleanupMaxBackwardDuration: 30, autoCleanupMinBackwardDuration: 20});
            mine.on(mpegts.Events.ERROR, function (type, details, info) {
                if (mine !== player)
                    return;
                const status = info && info.code ? " HTTP " + info.code : "";
                fail(type + " " + details + status);
            });
            player = mine;
            player.attachMediaElement(video);
            player.load();
            const started = player.play();
            if (started && started.catch)
                started.catch(function () {});
        }
        stop = function () {
            const old = player;
            player = null;
            end_quietly(old);
        };
        // A new player on a new connection: a live stream's server answers it from its live edge.
        restart = function () {
            stop();
            start();
        };
        start();
        watch_over();
    }

    // The watchdog. Once a second it looks whether the picture moves while it should: the player
    // asked to play, or data is still awaited, and the viewer has not paused it. When the time has
    // not moved for kStallSeconds it acts, at most kAttempts times, each time waiting longer
    // before it acts again (kStallSeconds times the number of attempts made); once the picture has
    // moved for kSteadySeconds the count starts over. If the attempts do not get it moving, the
    // stream is reported and the area left black. Before the picture has first moved, with
    // nothing buffered, it waits kStartSeconds: the libraries' own retries and the portal's
    // time-out say better why a stream does not start.
    //
    // The first attempt, when more than half a second is buffered ahead, seeks a little further
    // on: WebKit's media pipeline sometimes never finishes a seek made while it starts (mpegts.js
    // seeks over the small gap before the first buffered moment), and the time then stays put
    // though seconds are buffered. Otherwise, and on later attempts, the player starts again.
    const kStallSeconds = 3;
    const kAttempts = 3;
    const kSteadySeconds = 10;
    const kStartSeconds = 15;

    // Where playing could go on from: the first moment, at or after `now`, with more than half
    // a second buffered after it; -1 if there is none.
    function buffered_ahead(now) {
        for (let i = 0; i < video.buffered.length; i++) {
            const start = video.buffered.start(i), end = video.buffered.end(i);
            if (end - Math.max(now, start) > 0.5)
                return Math.max(now, start);
        }
        return -1;
    }

    let last = -1, still = 0, steady = 0, attempts = 0, moved = false;

    // A media error (WebKit's pipeline refusing data, now and then at a start or after a
    // restart) is met with a restart too, counted with the watchdog's attempts.
    function restart_or_fail(why) {
        if (failed)
            return;
        if (restart === null || attempts >= kAttempts)
            return fail(why);
        attempts += 1;
        still = 0;
        restart();
        last = video.currentTime;
    }

    function watch_over() {
        const timer = setInterval(function () {
            if (failed) {
                clearInterval(timer);
                return;
            }
            const now = video.currentTime;
            // A stalled pipeline may report a time a few microseconds off; that is not moving.
            const moving = Math.abs(now - last) > 0.01;
            // Paused with the data to go on: the viewer paused it (or autoplay was refused).
            const held = video.paused && !video.seeking && video.readyState >= HTMLMediaElement.HAVE_FUTURE_DATA;
            if (moving || held || (video.ended && may_end)) {
                moved = moved || (last >= 0 && moving);
                last = now;
                still = 0;
                steady = held ? steady : steady + 1;
                if (steady >= kSteadySeconds)
                    attempts = 0;
                return;
            }
            steady = 0;
            still += 1;
            const ahead = buffered_ahead(now);
            let wait = kStallSeconds * Math.max(1, attempts);
            if (!moved && ahead < 0)
                wait = Math.max(wait, kStartSeconds);
            if (still < wait)
                return;
            if (attempts >= kAttempts) {
                const where = moved ? "stopped" : "did not start";
                fail("the picture " + where + " and did not move after " + kAttempts + " attempts to restart it");
                return;
            }
            attempts += 1;
            still = 0;
            if (attempts === 1 && ahead >= 0)
                video.currentTime = ahead + 0.1;
            else
                restart();
            last = video.currentTime;
        }, 1000);
    }

    video.addEventListener("error", function () {
        const error = video.error;
        if (!error)
            return; // an error of a source since replaced by a restart
        restart_or_fail("the picture cannot be played (media error " + error.code + (error.message ? ": " + error.message : "") + ")");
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
