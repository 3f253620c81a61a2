#!/usr/bin/env python3
"""The built-in player against hostile and broken stream servers, end to end, on loopback in the
sandbox's private network. Each server is small, lives in this script and stops by itself.
- An endless HTTP-FLV stream and an endless HLS segment, each sent as fast as loopback allows for
  30 s: the portal's own memory (PSS) stays under 300 MiB, its clock changes every second, and
  the next channel's address is asked for within 2 s of the click.
- A playlist that drips (600 bytes, then a byte every 4 s), pressed twice: a good HLS channel
  afterwards fetches its first segment within 5 s, and the dripping connections are closed.
- Segments on ports 25 and 6000 and a redirect to port 6667: no connection reaches them.
- A channel on a "public" address (a documentation address put on loopback inside the private
  network) whose playlist names a loopback segment: refused, and said in the diagnostics line;
  the loopback channels above show that loopback stays open to a loopback channel.
- A player page that stops answering (the portal's test hook TV_TEST_PLAYER_HANG): started again
  once, then given up, one diagnostics line each, while the window stays alive."""

import http.server
import os
import shutil
import socket
import subprocess
import threading
import time

import flv_loop
import harness
from harness import ORIGIN, Skip, centre, check
from test_streams import make_stream, portal_output

CCTV1 = centre(520, 48, 64, 23)
CCTV2 = centre(520, 72, 64, 23)
CCTV3 = centre(520, 96, 64, 23)
CCTV4 = centre(520, 120, 64, 23)
CCTV5 = centre(520, 144, 64, 23)
CCTV6 = centre(520, 168, 64, 23)
CCTV7 = centre(520, 192, 64, 23)
CCTV8 = centre(520, 216, 64, 23)
CLOCK = (512, 288, 150, 25)  # the main window's clock label, window-relative
PICTURE = (40, 60, 424, 300)

FAST_SECONDS = 30
PORTAL_PSS_LIMIT_MIB = 300
PUBLIC_ADDRESS = "198.51.100.1"  # a documentation address: "public" to the portal's policy
REFUSED_PORTS = (25, 6000, 6667)


def pss_kib(pid):
    """Proportional set size of one process, in KiB (0 once it has gone)."""
    try:
        with open(f"/proc/{pid}/smaps_rollup") as rollup:
            for line in rollup:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


class Listeners:
    """Plain listeners on the ports browsers refuse; each connection that reaches one is counted."""

    def __init__(self, ports):
        self.reached = {port: 0 for port in ports}
        self.sockets = []
        self.until = time.monotonic() + 300
        for port in ports:
            listener = socket.create_server(("127.0.0.1", port))
            listener.settimeout(0.2)
            self.sockets.append(listener)
            threading.Thread(target=self._accept, args=(listener, port), daemon=True).start()

    def _accept(self, listener, port):
        while time.monotonic() < self.until:
            try:
                connection, _ = listener.accept()
            except (socket.timeout, OSError):
                continue
            self.reached[port] += 1
            connection.close()

    def close(self):
        self.until = 0
        for listener in self.sockets:
            listener.close()


class HostileServer:
    """The hostile streams on one loopback port (all interfaces, inside the private network)."""

    def __init__(self, media):
        flv = (media / "live" / "live.flv").read_bytes()
        ts = (media / "live" / "live.ts").read_bytes()
        owner = self
        self.paths = []
        self.open_drips = 0
        self.sent = {"fast.flv": 0, "seg.ts": 0}
        self.lock = threading.Lock()
        self.port = None

        def endless(handler, chunks, key):
            """Sends chunks on and on, as fast as the reader takes them, for at most 35 s."""
            end = time.monotonic() + FAST_SECONDS + 5
            try:
                for part in chunks:
                    if time.monotonic() >= end:
                        break
                    handler.wfile.write(part)
                    with owner.lock:
                        owner.sent[key] += len(part)
            except OSError:
                pass  # the portal closed the connection

        def repeated(data):
            while True:
                for position in range(0, len(data), 65536):
                    yield data[position:position + 65536]

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def answer(self, status, content_type, body=b"", headers=()):
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                if body is not None:
                    self.send_header("Content-Length", str(len(body)))
                for name, value in headers:
                    self.send_header(name, value)
                self.end_headers()
                if body:
                    self.wfile.write(body)

            def do_GET(self):
                path = self.path.split("?", 1)[0]
                with owner.lock:
                    owner.paths.append(path)
                port = owner.port
                self.close_connection = True
                if path == "/fast.flv":
                    self.send_response(200)
                    self.send_header("Content-Type", "video/x-flv")
                    self.end_headers()
                    endless(self, flv_loop.endless(flv), "fast.flv")
                elif path == "/endless/live.m3u8":
                    self.answer(200, "application/vnd.apple.mpegurl",
                                b"#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n"
                                b"#EXTINF:2.0,\nseg.ts\n")
                elif path == "/endless/seg.ts":
                    self.send_response(200)
                    self.send_header("Content-Type", "video/mp2t")
                    self.end_headers()
                    endless(self, repeated(ts), "seg.ts")
                elif path == "/drip.m3u8":
                    self.drip()
                elif path.startswith("/ports-") and path.endswith(".m3u8"):
                    # One segment: on port 25 or 6000, or one that redirects to port 6667.
                    segment = {"/ports-25.m3u8": "http://127.0.0.1:25/a.ts", "/ports-6000.m3u8":
                               "http://127.0.0.1:6000/b.ts"}.get(path, "/redirect.ts")
                    self.answer(200, "application/vnd.apple.mpegurl", (
                        "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXT-X-PLAYLIST-TYPE:VOD\n"
                        f"#EXTINF:2.0,\n{segment}\n#EXT-X-ENDLIST\n").encode())
                elif path == "/redirect.ts":
                    self.answer(302, "text/plain", b"", [("Location", "http://127.0.0.1:6667/c.ts")])
                elif path == "/public.m3u8":
                    self.answer(200, "application/vnd.apple.mpegurl", (
                        "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n"
                        f"#EXTINF:2.0,\nhttp://127.0.0.1:{port}/from-public.ts\n").encode())
                else:
                    self.answer(404, "text/plain", b"no such stream")

            def drip(self):
                self.send_response(200)
                self.send_header("Content-Type", "application/vnd.apple.mpegurl")
                self.end_headers()
                with owner.lock:
                    owner.open_drips += 1
                try:
                    self.wfile.write(b"#EXTM3U\n#EXT-X-TARGETDURATION:2\n" + b"#" * 560 + b"\n")
                    self.wfile.flush()
                    end = time.monotonic() + 60
                    while time.monotonic() < end:
                        time.sleep(4)
                        self.wfile.write(b"#")
                        self.wfile.flush()
                except OSError:
                    pass  # the portal closed the connection
                finally:
                    with owner.lock:
                        owner.open_drips -= 1

        self.server = http.server.ThreadingHTTPServer(("0.0.0.0", 0), Handler)
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def requested(self, path):
        with self.lock:
            return self.paths.count(path)

    def drips_open(self):
        with self.lock:
            return self.open_drips

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def clock_changes(session, seconds):
    """Watches the clock label for `seconds`, looking as often as the screen can be read; returns
    how many times it changed, the longest time between two changes (s), and the portal's largest
    PSS (KiB) and its web processes' meanwhile."""
    rect = session.screen_rect(session.main, CLOCK)
    changes, longest, portal_peak, web_peak = 0, 0.0, 0, 0
    previous = session.region_signature(*rect)
    start = last_change = time.monotonic()
    next_memory = start
    while time.monotonic() - start < seconds:
        now = session.region_signature(*rect)
        if now != previous:
            changes += 1
            longest = max(longest, time.monotonic() - last_change)
            last_change = time.monotonic()
            previous = now
        if time.monotonic() >= next_memory:
            portal, web = session.portal_processes()
            portal_peak = max(portal_peak, pss_kib(portal) if portal else 0)
            web_peak = max(web_peak, sum(pss_kib(pid) for pid in web))
            next_memory += 1
        time.sleep(0.1)
    longest = max(longest, time.monotonic() - last_change)
    return changes, longest, portal_peak, web_peak


def next_channel_asked_within(session, seconds):
    """Clicks the good channel and returns how long its address took to reach its server."""
    before = session.request_count("/media/live/master.m3u8")
    clicked = time.monotonic()
    session.press(session.main, *CCTV3)
    harness.wait_for(lambda: session.request_count("/media/live/master.m3u8") > before, seconds + 3,
                     "the good channel's address after the click")
    return time.monotonic() - clicked


def fast_case(session, button, name):
    session.press(session.main, *button)
    time.sleep(2)
    changes, longest, portal_peak, web_peak = clock_changes(session, FAST_SECONDS)
    session.screenshot(f"hostile-{name}")
    delay = next_channel_asked_within(session, 2)
    print(f"{name}: clock changed {changes} times in {FAST_SECONDS} s (longest still {longest:.2f} s), portal PSS "
          f"peak {portal_peak // 1024} MiB, web processes {web_peak // 1024} MiB, next channel asked after "
          f"{delay:.2f} s")
    # Once a second, give or take the time a look at the screen takes on a busy machine.
    check(changes >= FAST_SECONDS - 3 and longest < 2.5,
          f"{name}: the clock changed {changes} times in {FAST_SECONDS} s, once not for {longest:.2f} s")
    check(portal_peak < PORTAL_PSS_LIMIT_MIB * 1024, f"{name}: the portal grew to {portal_peak // 1024} MiB")
    check(delay <= 2.0, f"{name}: the next channel was asked for {delay:.2f} s after the click")
    time.sleep(2)


def first_segment_within(session, seconds):
    before = len([r for r in session.requests() if r.startswith("/media/live/seg")])
    clicked = time.monotonic()
    session.press(session.main, *CCTV3)
    harness.wait_for(lambda: len([r for r in session.requests() if r.startswith("/media/live/seg")]) > before,
                     seconds + 10, "the good channel's first segment")
    return time.monotonic() - clicked


def body(session):
    if shutil.which("ffmpeg") is None:
        raise Skip("ffmpeg is not installed")
    media = make_stream(session)
    hostile = HostileServer(media)
    session.closers.append(hostile.close)
    listeners = Listeners(REFUSED_PORTS)
    session.closers.append(listeners.close)
    local = f"http://127.0.0.1:{hostile.port}"

    public = harness.sandbox.in_private_network()
    if public:
        subprocess.run(["ip", "addr", "add", f"{PUBLIC_ADDRESS}/32", "dev", "lo"], check=True, timeout=10)

    values = harness.demo_values(session.source)
    values.update({"智能识别": "0", "解除封印": "0"})
    values["央视综合"] = f"{local}/fast.flv#"
    values["央视经济"] = f"{local}/endless/live.m3u8#"
    values["央视歌曲"] = f"{ORIGIN}/media/live/master.m3u8#"
    values["央视国际"] = f"{local}/drip.m3u8#"
    values["央视体育"] = f"{local}/ports-25.m3u8#"
    values["央视军农"] = f"{local}/ports-6000.m3u8#"
    values["央视剧场"] = f"{local}/ports-redirect.m3u8#"
    values["央视电影"] = f"http://{PUBLIC_ADDRESS}:{hostile.port}/public.m3u8#"
    session.serve(values, media=media, seconds=400)
    session.portal_seconds = 240
    session.start_portal()

    # Fast endless streams: the window stays alive, the portal small, the next click quick.
    fast_case(session, CCTV1, "endless-flv")
    print("fast.flv bytes sent:", hostile.sent["fast.flv"])
    fast_case(session, CCTV2, "endless-segment")
    print("seg.ts bytes sent:", hostile.sent["seg.ts"])

    # A dripping playlist, pressed twice, holds no connection a good channel needs.
    for _ in range(2):
        asked = hostile.requested("/drip.m3u8")
        session.press(session.main, *CCTV4)
        harness.wait_for(lambda: hostile.requested("/drip.m3u8") >= asked + 2, 10, "the dripping playlist")
        time.sleep(3)
    delay = first_segment_within(session, 5)
    print(f"drip: dripping answers asked {hostile.requested('/drip.m3u8')}, good channel's first segment after "
          f"{delay:.2f} s")
    check(delay <= 5.0, f"the good channel's first segment came {delay:.2f} s after the click")
    harness.wait_for(lambda: hostile.drips_open() == 0, 12, "the dripping connections to close")

    # Ports browsers refuse, in a playlist and as a redirect's target: each channel's page fails
    # with the refusal in its line, and no connection reaches those ports.
    for button, name, said in ((CCTV5, "ports-25", "127.0.0.1:25/a.ts for"),
                               (CCTV7, "ports-6000", "127.0.0.1:6000/b.ts for"),
                               (CCTV8, "ports-redirect", "127.0.0.1:6667/c.ts for")):
        session.press(session.main, *button)
        harness.wait_for(lambda: hostile.requested(f"/{name}.m3u8") >= 2, 10, f"the playlist {name}")
        harness.wait_for(lambda: any("refused to fetch" in line and said in line and "is refused to pages" in line
                                     for line in portal_output(session).splitlines()),
                         20, f"the refusal line of {name}")
    print("refused ports reached:", listeners.reached, "redirects asked:", hostile.requested("/redirect.ts"))
    print([line for line in portal_output(session).splitlines() if "ports-" in line])
    check(hostile.requested("/redirect.ts") >= 1, "the redirecting segment was never asked for")
    check(not any(listeners.reached.values()), f"connections reached refused ports: {listeners.reached}")

    # A public channel cannot reach loopback.
    if public:
        session.press(session.main, *CCTV6)
        harness.wait_for(lambda: hostile.requested("/public.m3u8") >= 2, 10, "the public channel's playlist")
        harness.wait_for(lambda: "127.0.0.1 is on a loopback network and the channel on a public one"
                         in portal_output(session), 20, "the refusal line")
        check(hostile.requested("/from-public.ts") == 0, "a public channel made the portal fetch from loopback")
        lines = [line for line in portal_output(session).splitlines() if "from-public" in line]
        print("public channel:", lines)
    else:
        print("no private network: the public-channel case is left out")
    check(session.portal_running(), "the portal ended")

    # A player page that stops answering: started again once, then given up.
    session.extra_env["TV_TEST_PLAYER_HANG"] = "1"
    session.start_portal()
    session.press(session.main, *CCTV3)
    harness.wait_for(lambda: "did not answer for" in portal_output(session), 40, "the restart line")
    harness.wait_for(lambda: "again and was given up" in portal_output(session), 40, "the give-up line")
    time.sleep(2)
    lines = [line for line in portal_output(session).splitlines() if "did not answer" in line]
    print("hung page:", lines)
    check(len(lines) == 2 and "started again" in lines[0] and "given up" in lines[1], f"lines: {lines}")
    changes, longest, _, _ = clock_changes(session, 5)
    check(changes >= 4 and longest < 2.5, f"the clock changed {changes} times in 5 s after the page was given up")
    check(session.portal_running(), "the portal ended")
    check(not session.links(), f"links were opened: {session.links()}")


if __name__ == "__main__":
    harness.run(body, "player_hostile", __doc__)
