#!/usr/bin/env python3
"""A close asked for during a directory read is obeyed at once, and opens nothing more.

    test_close_during_read.py CASE --portal build/tvportal --wm-close build/.../wm_close --out DIR

The server on 127.0.0.1:8173 holds chosen directory requests for HOLD_S seconds (far longer than
the test waits) and answers the others at once. During a held read the user closes the main window;
the portal must end soon after (the bound checked is generous; the time measured is printed), the
held request must have been given up by the portal, and no notice board or remote-control bar may
appear after the close. Both switches are on in every case but "esc-start-up-read", so without the
close up to three reads would run and both secondary windows would open.
Cases:
  esc-start-up-read      Esc in the main window during the start-up read (switches off)
  wm-close-start-up-read the window manager's close (WM_DELETE_WINDOW) during the start-up read
  esc-notice-board-read  Esc in the main window during the notice board's read (the second one)
"""

import subprocess
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import hostile_server  # noqa: E402
from hostile_server import HostileServer, gbk_page, response_head  # noqa: E402
from portal_session import NOTICE_TITLE, REMOTE_TITLE, PortalSession, case_main, check, wait_for  # noqa: E402

HOLD_S = 40.0
# Generous: the portal ends within milliseconds of the close; this only tells a close that was
# obeyed from one that waited for the read (HOLD_S, or the 30 s time-out).
EXIT_BOUND_S = 5.0

given_up = []  # time.monotonic() at which the portal closed a held connection
given_up_lock = threading.Lock()


def directory(held_requests, switches):
    """Directory request number n (from 0) is held when n is in held_requests; the others are
    answered at once with a page whose two switches read `switches`."""
    counter = iter(range(1000))

    def behaviour(server, conn, path):
        if not path.startswith("/directory.htm"):
            server.send(conn, response_head(404, "Not Found", 0))
            return
        if next(counter) in held_requests:
            server.hold(conn, HOLD_S)
            with given_up_lock:
                given_up.append(time.monotonic())
            return
        origin = server.origin.encode()
        body = gbk_page([("智能识别", switches), ("解除封印", switches), ("施展咒语", origin + b"/full.htm"),
                         ("智能公告", b"notice")])
        server.send(conn, response_head(200, "OK", len(body)) + body)
    return behaviour


hostile_server.BEHAVIOURS["held-first-switches-off"] = directory({0}, b"0")
hostile_server.BEHAVIOURS["held-first-switches-on"] = directory({0}, b"1")
hostile_server.BEHAVIOURS["held-second-switches-on"] = directory({1}, b"1")

# case: (server behaviour, directory requests made before the close, how the close is asked for)
CASES = {
    "esc-start-up-read": ("held-first-switches-off", 1, "esc"),
    "wm-close-start-up-read": ("held-first-switches-on", 1, "wm-close"),
    "esc-notice-board-read": ("held-second-switches-on", 2, "esc"),
}


def directory_requests(server):
    return [r for r in server.requests() if r.startswith("GET /directory.htm")]


def run_case(name, args):
    behaviour, reads, how = CASES[name]
    with PortalSession(args.portal, args.out, HOLD_S + 20) as session:
        with HostileServer(behaviour, session.out / "server.log", HOLD_S + 20) as server:
            session.launch()
            window = wait_for(session.main_window, 15, "the main window at 671 x 420")
            wait_for(lambda: len(directory_requests(server)) >= reads, 15, f"directory request {reads}")
            time.sleep(1.0)  # well inside the held read
            check(session.running(), f"the portal ended before the close: {session.exit_report()}")
            check(not session.windows(NOTICE_TITLE) and not session.windows(REMOTE_TITLE),
                  "a secondary window is up before the close")
            session.save_screen("before-close")
            if how == "esc":
                session._x("xdotool", "windowfocus", "--sync", window)
                time.sleep(0.2)
                asked = time.monotonic()
                session._x("xdotool", "key", "Escape")
            else:
                asked = time.monotonic()
                result = session._x(args.wm_close, window)
                check(result.returncode == 0, f"wm_close failed: {result.stderr.decode(errors='replace')}")

            # Watch for secondary windows until the portal has ended (or the bound has passed).
            seen = set()
            while session.running() and time.monotonic() - asked < EXIT_BOUND_S:
                for title in (NOTICE_TITLE, REMOTE_TITLE):
                    if session.windows(title):
                        seen.add(title)
                time.sleep(0.05)
            ended = time.monotonic()
            check(not session.running(), f"the portal still runs {EXIT_BOUND_S:.0f} s after the close")
            took = ended - asked
            check(not seen, f"opened after the close: {sorted(seen)}")
            check(session.portal.returncode == 0, f"the portal ended with status {session.portal.returncode}: "
                  f"{session.exit_report()}")
            wait_for(lambda: given_up, 5, "the held connection to be closed by the portal")
            check(given_up[0] - asked < EXIT_BOUND_S, "the held request was not given up at the close")
            requests = directory_requests(server)
            check(len(requests) == reads, f"{len(requests)} directory requests; {reads} were made before the close")
            output = (session.out / "portal.out").read_text(errors="replace")
            check("tvportal: directory read" not in output, f"a stopped read was reported as failed: {output}")
            print(f"{name}: the portal ended {took * 1000:.0f} ms after the close (the watch polls every 50 ms); "
                  f"the held request was given up {(given_up[0] - asked) * 1000:.0f} ms after it")


if __name__ == "__main__":
    case_main(__doc__.splitlines()[0], CASES, run_case, ("--wm-close",))
