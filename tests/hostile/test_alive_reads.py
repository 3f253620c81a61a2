#!/usr/bin/env python3
"""The real portal stays alive while a directory read waits on a slow server.

    test_alive_reads.py CASE --portal build/tvportal --wm-ping build/.../wm_ping --out DIR

The server on 127.0.0.1:8173 holds every directory request for HOLD_S seconds before it answers.
During the reads the main window must answer the desktop's is-alive ping (_NET_WM_PING) within
1 s every time, and show its pixels; a click on CCTV-1 made during the first read must be handled
after that read has been answered, exactly once (the browser asks for the channel's page once).
Cases: "one-read" (both switches off) and "three-reads" (both switches on: the notice board's and
the remote-control bar's reads follow, each held as long).
"""

import subprocess
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import hostile_server  # noqa: E402
from hostile_server import PORT, HostileServer, gbk_page, response_head  # noqa: E402
from portal_session import (MAIN_SIZE, NOTICE_TITLE, REMOTE_TITLE, PortalSession, case_main, check,  # noqa: E402
                            wait_for)

HOLD_S = 5.0
PING_TIMEOUT_MS = 1000
CCTV1 = (520 + 32, 48 + 11)  # centre of 按钮1, window-relative
CHANNEL_PATH = "/play.htm?ch=1&640&480&"

# What the server did, with the time it happened: ("answered", path) or ("asked", path).
events = []
events_lock = threading.Lock()


def note(kind, path):
    with events_lock:
        events.append((time.monotonic(), kind, path))


def late_directory(switches):
    """A behaviour: directory requests wait HOLD_S, then get a page; any other page answers at once."""
    def behaviour(server, conn, path):
        note("asked", path)
        if path.startswith("/directory.htm"):
            server.hold(conn, HOLD_S)
            origin = server.origin.encode()
            body = gbk_page([("水平扫描", b"640"), ("垂直扫描", b"480"), ("央视综合", origin + b"/play.htm?ch=1"),
                             ("智能识别", switches), ("解除封印", switches), ("施展咒语", origin + b"/full.htm")])
        else:
            body = b"<html><body style='background:#204060'><h1>page</h1></body></html>"
        server.send(conn, response_head(200, "OK", len(body)) + body)
        note("answered", path)
    return behaviour


hostile_server.BEHAVIOURS["late-one-read"] = late_directory(b"0")
hostile_server.BEHAVIOURS["late-three-reads"] = late_directory(b"1")

CASES = {"one-read": ("late-one-read", 1), "three-reads": ("late-three-reads", 3)}


def directory_answers():
    with events_lock:
        return [t for t, kind, path in events if kind == "answered" and path.startswith("/directory.htm")]


def channel_requests():
    with events_lock:
        return [t for t, kind, path in events if kind == "asked" and path == CHANNEL_PATH]


def mostly_root_pattern(data):
    """Whether an RGB crop is mostly pure black and white, as the bare root window of Xvfb is."""
    pixels = [data[i:i + 3] for i in range(0, len(data) - 2, 3 * 7)]
    bare = sum(1 for p in pixels if p in (b"\x00\x00\x00", b"\xff\xff\xff"))
    return bare > len(pixels) // 2


def run_case(name, args):
    behaviour, reads = CASES[name]
    lifetime = int(reads * HOLD_S) + 40
    with PortalSession(args.portal, args.out, lifetime) as session:
        with HostileServer(behaviour, session.out / "server.log", lifetime) as server:
            session.launch()
            window = wait_for(session.main_window, 10, "the main window at 671 x 420")
            wait_for(lambda: any(r.startswith("GET /directory.htm") for r in server.requests()), 10,
                     "the first directory request")
            read_started = time.monotonic()
            pings = int(reads * HOLD_S) - 1
            ping = subprocess.Popen([args.wm_ping, window, str(pings), "1000", str(PING_TIMEOUT_MS)],
                                    env=session.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            time.sleep(1.0)
            left, top, _, _ = session.geometry(window)
            session._x("xdotool", "mousemove", "--sync", left + CCTV1[0], top + CCTV1[1])
            session._x("xdotool", "click", "1")
            clicked = time.monotonic()
            time.sleep(0.5)
            crop = session.pixels(window, (0, 0) + MAIN_SIZE)
            session.save_screen("during-read")
            check(not directory_answers(), "the first read was answered before the checks during it were made")
            output, _ = ping.communicate(timeout=pings * 2 + 10)
            print(output.strip())
            check(ping.returncode == 0, f"the main window did not answer every ping within {PING_TIMEOUT_MS} ms")
            check(not mostly_root_pattern(crop), "the main window was not drawn during the read")

            wait_for(lambda: len(directory_answers()) >= reads, reads * HOLD_S + 15, f"{reads} directory answers")
            first_answer = directory_answers()[0]
            wait_for(channel_requests, 15, f"the browser to ask for {CHANNEL_PATH}")
            if reads == 3:
                wait_for(lambda: session.windows(NOTICE_TITLE) and session.windows(REMOTE_TITLE), 10,
                         "the notice board and the remote-control bar")
            time.sleep(2.0)
            asked = channel_requests()
            check(len(asked) == 1, f"the channel was asked for {len(asked)} times; one click was made")
            check(clicked < first_answer < asked[0],
                  f"the click ({clicked - read_started:.1f} s) must be handled after the first read was answered "
                  f"({first_answer - read_started:.1f} s), but the channel was asked for at "
                  f"{asked[0] - read_started:.1f} s")
            check(session.running(), f"the portal ended: {session.exit_report()}")
            print(f"{name}: {reads} reads of {HOLD_S:.0f} s each; click at {clicked - read_started:.1f} s handled "
                  f"at {asked[0] - read_started:.1f} s, after the answer at {first_answer - read_started:.1f} s")


if __name__ == "__main__":
    case_main(__doc__.splitlines()[0], CASES, run_case, ("--wm-ping",))
