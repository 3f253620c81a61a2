#!/usr/bin/env python3
"""Start-up time and memory of the portal against the floor of its stack.

Runs build/tvportal and build/bench/floor_window (a bare GTK window with a WebKit view that makes
the same directory request; as GTK and WebKit set themselves up by default, and lean, without
their OpenGL probing, as the portal: see floors.py) alternately under a private Xvfb, several times each, against a
loopback directory server on 127.0.0.1:8173. Prints, for each, the median time from launch to
the directory request and the resident memory of the process itself and with its browser helper
processes, and the ratios portal / floor and portal / lean floor.

Usage: bench/startup_memory.py [--build DIR] [--runs N] [--settle SECONDS]
"""
import argparse
import http.server
import os
import statistics
import subprocess
import sys
import threading
import time

PORT = 8173
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
import sandbox  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import floors  # noqa: E402
from sandbox import descendants, rss_kib  # noqa: E402,F401

# The environment of the measured programs: the display, no accessibility bridge, no session bus.
# "No bus" is a transport that reaches none: a socket path would have WebKit bind its folder into
# the sandbox of its bus helper, and a socket directly in the root folder (unix:path=/nonexistent)
# binds the whole root there, where WebKit then leaves an empty /.flatpak-info (the portal now
# withholds such an address itself; the bare floor window runs no sandbox).
QUIET_ENV = {"NO_AT_BRIDGE": "1", "GDK_BACKEND": "x11", "DBUS_SESSION_BUS_ADDRESS": "disabled:"}


def quiet_page():
    # All switches off, so both programs make exactly one request.
    body = "<html><body>////开始<p>水平扫描=640</p><p>智能识别=0</p><p>解除封印=0</p>////结束</body></html>"
    return body.encode("gbk")


class Recorder(http.server.BaseHTTPRequestHandler):
    requests = []
    page = quiet_page()

    def do_GET(self):
        Recorder.requests.append((time.monotonic(), self.path))
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=gbk")
        self.send_header("Content-Length", str(len(self.page)))
        self.end_headers()
        self.wfile.write(self.page)

    def log_message(self, *args):
        pass


def stop_group(proc):
    """Ends a program started in its own session, with its helper processes: politely, then not."""
    sandbox.end_process(proc)


def measure(cmd, env, settle):
    Recorder.requests.clear()
    start = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    try:
        deadline = start + 30
        while not Recorder.requests and time.monotonic() < deadline and proc.poll() is None:
            time.sleep(0.002)
        if not Recorder.requests:
            raise RuntimeError(f"{cmd[0]} made no request")
        to_request = Recorder.requests[0][0] - start
        time.sleep(settle)
        own = rss_kib(proc.pid)
        total = own + sum(rss_kib(p) for p in descendants(proc.pid))
        return to_request, own, total
    finally:
        stop_group(proc)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--settle", type=float, default=3.0)
    args = ap.parse_args()

    programs = floors.programs(args.build)
    for cmd, _, _ in programs.values():
        if not os.access(cmd[0], os.X_OK):
            sys.exit(f"missing {cmd[0]}: build first")

    sandbox.isolate()  # port 8173 of a private network where the system allows one
    server = http.server.ThreadingHTTPServer(("127.0.0.1", PORT), Recorder)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        with sandbox.XServer(lifetime=900) as x:
            env = dict(os.environ, DISPLAY=x.display, **QUIET_ENV)
            results = {name: [] for name in programs}
            measure(programs["floor"][0], env, 0.5)  # warm the page cache for all
            for _ in range(args.runs):
                for name, program in programs.items():
                    results[name].append(measure(program[0], floors.environment(env, program), args.settle))
    finally:
        server.shutdown()

    def med(name, i):
        return statistics.median(r[i] for r in results[name])

    rows = [("launch to directory request (ms)", 0, 1000.0), ("resident memory, own process (MiB)", 1, 1 / 1024),
            ("resident memory, with browser helpers (MiB)", 2, 1 / 1024)]
    print(f"{'figure':48} {'portal':>10} {'floor':>10} {'lean floor':>10} {'ratio':>7} {'to lean':>7}")
    for label, i, scale in rows:
        p, f, lean = (med(name, i) * scale for name in floors.NAMES)
        print(f"{label:48} {p:10.1f} {f:10.1f} {lean:10.1f} {p / f:7.2f} {p / lean:7.2f}")
    print(f"(median of {args.runs} runs each, Xvfb 1024x768, settle {args.settle} s; the lean floor skips "
          "GDK's and WebKit's OpenGL probing, as the portal does)")

if __name__ == "__main__":
    main()
