#!/usr/bin/env python3
"""Bare streams, end to end: a channel whose directory value is the address of an HLS master
playlist (one variant, H.264 and AAC, served from loopback without any cross-origin header) plays in
the portal's built-in player: the browser area's pixels change over time and sound reaches the sound
server (a private PulseAudio with a null sink, whose monitor is recorded). HTTP-FLV and MPEG-TS
addresses play too. Live streams that never end let their connections go when the channel changes,
so more of them than the portal fetches at once can be watched one after the other. A web page that
asks the player's scheme for a loopback address gets nothing, and the server never sees that address
requested (the page also tries to navigate to the player page: were that followed, the page would be
gone before its last report). A live stream whose server falls silent for a few seconds plays on
once it sends again; one that stays silent gives one diagnostics line and a black area, and the
portal goes on working. A channel whose stream is missing gives one diagnostics line and a black
area."""

import array
import http.server
import math
import os
import shutil
import subprocess
import threading
import time
import urllib.request

import harness
from harness import ORIGIN, Skip, check, control_centre

CCTV1 = control_centre("按钮1")
CCTV2 = control_centre("按钮2")
CCTV3 = control_centre("按钮3")
CCTV4 = control_centre("按钮4")
CCTV5 = control_centre("按钮5")
CCTV_KIDS = control_centre("按钮14")  # "CCTV-少儿"
CCTV_MUSIC = control_centre("按钮15")  # "CCTV-音乐"
# CCTV-6 to CCTV-9, then CCTV-10 to CCTV-13 in the second column.
LIVE_BUTTONS = [control_centre(f"按钮{number}") for number in range(6, 14)]
BROWSER = (0, 0, 504, 420)
# Inside the browser area, clear of the title badge in its top-left corner.
PICTURE = (40, 60, 424, 300)

STREAM_SECONDS = 12
SINK = "tvtest"

# A page that tries every way a page has to make the player's scheme fetch a loopback address
# for it, and reports what each attempt got to the sample server (/report/…, answered 204).
HOSTILE_PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>hostile</title></head><body>
<script>
const target = "tvportal-player://player/fetch?t=0&u=" + encodeURIComponent("http://127.0.0.1:8173/secret");
const page = "tvportal-player://player/index.html";
function report(way, outcome) {
    new Image().src = "/report/hostile?way=" + way + "&outcome=" + encodeURIComponent(outcome);
}
fetch(target).then(r => r.text().then(t => report("fetch", "got " + r.status + " " + t.length)),
                   e => report("fetch", "refused"));
fetch(page).then(r => r.text().then(t => report("fetch-page", "got " + r.status + " " + t.length)),
                 e => report("fetch-page", "refused"));
const xhr = new XMLHttpRequest();
xhr.onload = () => report("xhr", "got " + xhr.status + " " + xhr.responseText.length);
xhr.onerror = () => report("xhr", "refused");
try { xhr.open("GET", target); xhr.send(); } catch (e) { report("xhr", "refused"); }
const img = new Image();
img.onload = () => report("img", "got");
img.onerror = () => report("img", "refused");
img.src = target;
const frame = document.createElement("iframe");
frame.src = target;
document.body.appendChild(frame);
setTimeout(() => {
    // A refused frame stays an empty document of the page's own; anything in it was got.
    let inside = "refused";
    try {
        const text = frame.contentDocument ? frame.contentDocument.documentElement.outerHTML : "";
        if (text.replace(/<\/?(html|head|body)>/g, "").length > 0) inside = "got " + text.length;
    } catch (e) { inside = "refused"; }
    report("iframe", inside);
    location.href = page;
    setTimeout(() => report("done", "done"), 500);
}, 1500);
</script></body></html>
"""


def make_stream(session):
    """An HLS stream of STREAM_SECONDS: moving test picture, 440 Hz tone, H.264 and AAC in MPEG-TS
    segments of 2 s; made once per build folder with ffmpeg."""
    folder = session.out.parent / "stream-media"
    playlist = folder / "live" / "index.m3u8"
    if not playlist.is_file():
        scratch = folder / "live.part"
        shutil.rmtree(scratch, ignore_errors=True)
        scratch.mkdir(parents=True)
        subprocess.run(
            ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
             "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25",
             "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
             "-t", str(STREAM_SECONDS), "-map", "0:v", "-map", "1:a",
             "-c:v", "libx264", "-preset", "veryfast", "-tune", "zerolatency", "-pix_fmt", "yuv420p", "-g", "25",
             "-threads", "1", "-c:a", "aac", "-b:a", "96k",
             "-f", "hls", "-hls_time", "2", "-hls_playlist_type", "vod",
             "-hls_segment_filename", str(scratch / "seg%d.ts"), str(scratch / "index.m3u8")],
            check=True, timeout=120)
        # The same picture and sound as one FLV file and one MPEG-TS file, as a live HTTP-FLV
        # or MPEG-TS address answers them.
        segments = [str(scratch / f"seg{n}.ts") for n in range(STREAM_SECONDS // 2)]
        for container, name in (("flv", "live.flv"), ("mpegts", "live.ts")):
            subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", "concat:" + "|".join(segments),
                            "-c", "copy", "-f", container, str(scratch / name)], check=True, timeout=60)
        shutil.rmtree(folder / "live", ignore_errors=True)
        scratch.rename(folder / "live")
    # A master playlist naming the media playlist by a relative address.
    (folder / "live" / "master.m3u8").write_text(
        "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1200000,RESOLUTION=640x360,CODECS=\"avc1.64001e,mp4a.40.2\"\n"
        "index.m3u8\n")
    (folder / "hostile.html").write_text(HOSTILE_PAGE, encoding="utf-8")
    return folder


def start_sound_server(session):
    """A private PulseAudio on the portal's runtime folder (where its clients, WebKit's sandboxed
    web process too, look for it), with one null sink whose monitor records what is played."""
    if shutil.which("pulseaudio") is None or shutil.which("parec") is None:
        raise Skip("pulseaudio or parec is not installed")
    runtime = session.out / "runtime"
    socket = runtime / "pulse" / "native"
    socket.parent.mkdir(parents=True, exist_ok=True)
    env = {"HOME": str(session.out / "home"), "XDG_RUNTIME_DIR": str(runtime), "PATH": os.environ["PATH"],
           "DBUS_SESSION_BUS_ADDRESS": f"unix:path={session.out}/no-session-bus"}
    log = open(session.out / "pulseaudio.log", "w")
    session._start("pulseaudio", ["timeout", str(harness.PROCESS_SECONDS), "pulseaudio", "-n", "--daemonize=no",
                                  "--exit-idle-time=-1", "--use-pid-file=no", "--log-target=stderr",
                                  "-L", f"module-null-sink sink_name={SINK} rate=48000",
                                  "-L", f"module-native-protocol-unix auth-anonymous=1 socket={socket}"],
                   env=env, stdout=log, stderr=subprocess.STDOUT)
    harness.wait_for(lambda: socket.exists(), 10, "the sound server's socket")
    return {**env, "PULSE_SERVER": f"unix:{socket}"}


def sound_level(pulse_env, seconds=1.5):
    """Root mean square of what the null sink played during `seconds` (16-bit samples)."""
    recorder = subprocess.Popen(["parec", "-d", f"{SINK}.monitor", "--raw", "--format=s16le", "--channels=1",
                                 "--rate=16000", "--latency-msec=50"],
                                env=pulse_env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        time.sleep(seconds)
    finally:
        recorder.terminate()
    data = recorder.communicate(timeout=5)[0]
    samples = array.array("h", data[:len(data) // 2 * 2])
    return math.sqrt(sum(s * s for s in samples) / len(samples)) if samples else 0.0


class LiveServer:
    """Live streams on a free loopback port.
    /plain/now.m3u8: the test stream's segments as a live playlist (no end, no playlist type),
      with absolute addresses on the sample server, sent as text/plain;
    /steered.flv: the same at about the stream's own rate, sending nothing while the test holds
      it (hold(): for some seconds, or for good), as an encoder or a relay that stalls;
    anything else: HTTP-FLV that never ends, the FLV file sent on and on, a little every 0.2 s,
      for at most 30 s per answer. Counts the FLV answers still being sent (not /steered.flv)."""

    def __init__(self, media):
        data = (media / "live" / "live.flv").read_bytes()
        vod = (media / "live" / "index.m3u8").read_text()
        playlist = "\n".join(f"{ORIGIN}/media/live/{line}" if line.endswith(".ts") else line
                             for line in vod.splitlines()
                             if not line.startswith(("#EXT-X-ENDLIST", "#EXT-X-PLAYLIST-TYPE"))).encode()
        owner = self
        self.open = 0
        self.held_until = 0.0
        self.paths = []
        self.lock = threading.Lock()

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                with owner.lock:
                    owner.paths.append(self.path)
                if self.path.startswith("/plain/now.m3u8"):
                    self.send_response(200)
                    self.send_header("Content-Type", "text/plain")
                    self.send_header("Content-Length", str(len(playlist)))
                    self.end_headers()
                    self.wfile.write(playlist)
                    return
                self.send_response(200)
                self.send_header("Content-Type", "video/x-flv")
                self.end_headers()
                if self.path.startswith("/steered.flv"):
                    self.send_steered()
                    return
                with owner.lock:
                    owner.open += 1
                try:
                    self.wfile.write(data[:100_000])
                    position, end = 100_000, time.monotonic() + 30
                    while time.monotonic() < end:
                        self.wfile.write(data[position:position + 20_000])
                        self.wfile.flush()
                        position = position + 20_000 if position + 20_000 < len(data) else 13
                        time.sleep(0.2)
                except OSError:
                    pass  # the portal closed the connection
                finally:
                    with owner.lock:
                        owner.open -= 1

            def send_steered(self):
                # 40 kB every 0.2 s is a little over the stream's own rate (about 150 kB/s), so
                # little is buffered ahead and a hold stalls the picture within a few seconds.
                position, end = 0, time.monotonic() + 60
                try:
                    while time.monotonic() < end:
                        if time.monotonic() < owner.held_until:
                            time.sleep(0.1)
                            continue
                        self.wfile.write(data[position:position + 40_000])
                        self.wfile.flush()
                        position = position + 40_000 if position + 40_000 < len(data) else 13
                        time.sleep(0.2)
                except OSError:
                    pass  # the portal closed the connection

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def requested(self, prefix):
        with self.lock:
            return sum(1 for path in self.paths if path.startswith(prefix))

    def hold(self, seconds):
        """/steered.flv sends nothing for `seconds` from now (every answer, new ones too)."""
        self.held_until = time.monotonic() + seconds

    def open_answers(self):
        with self.lock:
            return self.open

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def wait_until_playing(session, area, what, label):
    """Waits up to 15 s for the picture to move; the screen is kept under `label` either way."""
    try:
        harness.wait_for(lambda: picture_moves(session, area), 15, f"the picture of {what} to move")
    finally:
        session.screenshot(label)


def picture_moves(session, area):
    """Whether the picture changes visibly within half a second."""
    first = session.region_signature(*area)
    time.sleep(0.5)
    return session.changed_fraction(first, session.region_signature(*area)) > 0.05


def stream_headers(path):
    with urllib.request.urlopen(ORIGIN + path, timeout=5) as answer:
        return {name.lower(): value for name, value in answer.getheaders()}


def portal_output(session):
    return (session.out / f"portal-{session.runs}.out").read_text(errors="replace")


def body(session):
    if shutil.which("ffmpeg") is None:
        raise Skip("ffmpeg is not installed")
    media = make_stream(session)
    pulse_env = start_sound_server(session)

    values = harness.demo_values(session.source)
    values.update({"智能识别": "0", "解除封印": "0"})
    # The "#" makes the appended "&scan&scan&" a fragment, which the stream's server never sees.
    values["央视综合"] = f"{ORIGIN}/media/live/master.m3u8#"
    values["央视经济"] = f"{ORIGIN}/media/hostile.html?"
    values["央视歌曲"] = f"{ORIGIN}/media/gone/index.m3u8#"
    values["央视国际"] = f"{ORIGIN}/media/live/live.flv#"  # served as application/octet-stream
    values["央视体育"] = f"{ORIGIN}/media/live/live.ts#"  # served as video/mp2t
    endless = LiveServer(media)
    session.closers.append(endless.close)
    values["央视少儿"] = f"http://127.0.0.1:{endless.port}/plain/now.m3u8#"
    steered = f"http://127.0.0.1:{endless.port}/steered.flv#"
    values["央视音乐"] = steered
    live_keys = ["央视电影", "央视军农", "央视剧场", "央视记录", "央视科教", "央视戏曲", "央视社会", "央视新闻"]
    for number, key in enumerate(live_keys):
        values[key] = f"http://127.0.0.1:{endless.port}/live{number}.flv#"
    session.serve(values, media=media)

    # The stream's server says nothing about cross-origin use.
    for path in ("/media/live/index.m3u8", "/media/live/seg0.ts"):
        headers = stream_headers(path)
        cross_origin = [name for name in headers if name.startswith("access-control-")]
        check(not cross_origin, f"{path} is served with cross-origin headers: {cross_origin}")

    session.start_portal()
    area = session.screen_rect(session.main, PICTURE)
    quiet = sound_level(pulse_env, 0.5)

    # A bare HLS address plays: segments are fetched (by the portal, through its scheme), the
    # picture moves, the sound server gets the tone.
    session.press(session.main, *CCTV1)
    session.wait_request("/media/live/master.m3u8", 20, count=2)  # the browser's request, then the player's
    session.wait_request("/media/live/seg1.ts", 20)
    time.sleep(1.0)
    first = session.region_signature(*area)
    time.sleep(1.0)
    second = session.region_signature(*area)
    session.screenshot("streams-1-playing")
    moved = session.changed_fraction(first, second)
    check(moved > 0.05, f"the picture hardly changed in a second of playing ({moved:.1%} of its bytes)")
    check(session.share_of_colour(area, (0, 0, 0), 16) < 0.5, "the picture area is mostly black while playing")
    loud = sound_level(pulse_env)
    print(f"sound level: {loud:.0f} while playing, {quiet:.0f} before")
    check(loud > 500, f"no sound reached the sound server (RMS {loud:.0f})")
    check("stream did not play" not in portal_output(session), "a playing stream was reported as failing")

    # A live playlist sent as text/plain plays from near its end.
    segments_before = len([r for r in session.requests() if r.endswith(".ts")])
    session.press(session.main, *CCTV_KIDS)
    harness.wait_for(lambda: endless.requested("/plain/now.m3u8") >= 2, 20,
                     f"the live playlist from the browser and the player (asked: {endless.paths[-4:]})")
    try:
        harness.wait_for(lambda: len([r for r in session.requests() if r.endswith(".ts")]) > segments_before, 20,
                         "a segment of the live playlist")
    finally:
        session.screenshot("streams-1-live-asked")
    wait_until_playing(session, area, "the live playlist", "streams-1-playing-live")

    # HTTP-FLV and MPEG-TS play too (mpegts.js).
    for button, path in ((CCTV4, "/media/live/live.flv"), (CCTV5, "/media/live/live.ts")):
        session.press(session.main, *button)
        session.wait_request(path, 20, count=2)  # the browser's request, then the player's
        wait_until_playing(session, area, path, "streams-1-playing-" + path.rsplit(".", 1)[1])
    check("stream did not play" not in portal_output(session), "a playing stream was reported as failing")

    # A live stream whose server falls silent for a few seconds: the picture stops, and moves
    # again once data comes again (the player may have restarted it meanwhile), with nothing
    # reported.
    session.press(session.main, *CCTV_MUSIC)
    wait_until_playing(session, area, "the steered stream", "streams-3-steered-playing")
    endless.hold(6)
    try:
        harness.wait_for(lambda: not picture_moves(session, area), 6, "the picture to stop while the server is silent")
    finally:
        session.screenshot("streams-3-steered-held")
    time.sleep(max(0.0, endless.held_until - time.monotonic()))
    wait_until_playing(session, area, "the steered stream after its server sent again", "streams-3-steered-again")
    print("steered stream answers after a pause:", endless.requested("/steered.flv"))
    check("stream did not play" not in portal_output(session), "a stream that paused was reported as failing")

    # The same server falling silent for good: after a few attempts to restart it, one
    # diagnostics line and a black area; the portal goes on working (the channels below play).
    endless.hold(300)
    harness.wait_for(lambda: "stream did not play" in portal_output(session), 45, "the stalled stream's diagnostics line")
    time.sleep(1.5)
    lines = [line for line in portal_output(session).splitlines() if "stream did not play" in line]
    print("diagnostics:", lines, "steered answers:", endless.requested("/steered.flv"))
    check(len(lines) == 1 and steered.rstrip("#") in lines[0], f"diagnostics lines: {lines}")
    # Either the page's watchdog saw the picture stop, or the portal's deadline ended the silent
    # fetch first; then the line names the stalled address.
    check("the picture stopped" in lines[0] or f"{steered.rstrip('#')}: stalled" in lines[0],
          f"the stall is not given as the reason: {lines}")
    session.screenshot("streams-3-steered-failed")
    black = session.share_of_colour(area, (0, 0, 0), 8)
    check(black > 0.95, f"a stream that stalled for good leaves {black:.0%} of the picture area black")

    # Live streams that never end: more channels, one after the other, than the portal fetches at
    # once. Each channel change lets the previous stream's connection go, so the streams never
    # use up the fetches, and the HLS channel still plays after them.
    for number in range(len(live_keys)):
        session.press(session.main, *LIVE_BUTTONS[number])
        time.sleep(1.5)
        check(endless.open_answers() <= 2, f"{endless.open_answers()} live answers still open after "
                                           f"{number + 1} channel changes")
    session.press(session.main, *CCTV1)
    wait_until_playing(session, area, "the HLS stream after the live channels", "streams-1-playing-again")

    # A page that asks the player's scheme for a loopback address gets nothing.
    session.press(session.main, *CCTV2)
    session.wait_request("/report/hostile?way=done&outcome=done", 20)
    reports = [r for r in session.requests() if r.startswith("/report/hostile?")]
    print("hostile page:", reports)
    for way in ("fetch", "fetch-page", "xhr", "img", "iframe"):
        got = [r for r in reports if f"way={way}&" in r]
        check(got == [f"/report/hostile?way={way}&outcome=refused"], f"{way}: the page got {got}")
    check(session.request_count("/secret") == 0, "the player's scheme fetched a loopback address for a page")

    # A stream that does not play: one diagnostics line, a black area.
    session.press(session.main, *CCTV3)
    session.wait_request("/media/gone/index.m3u8", 20)
    harness.wait_for(lambda: portal_output(session).count("stream did not play") >= 2, 20, "the diagnostics line")
    time.sleep(1.0)
    lines = [line for line in portal_output(session).splitlines() if "stream did not play" in line]
    print("diagnostics:", lines)
    check(len(lines) == 2 and f"{ORIGIN}/media/gone/index.m3u8" in lines[1], f"diagnostics lines: {lines}")
    session.screenshot("streams-2-failed")
    black = session.share_of_colour(session.screen_rect(session.main, PICTURE), (0, 0, 0), 8)
    check(black > 0.95, f"a failed stream leaves {black:.0%} of the picture area black")

    check(session.portal_running(), "the portal ended")
    check(not session.links(), f"links were opened: {session.links()}")


if __name__ == "__main__":
    harness.run(body, "streams", __doc__)
