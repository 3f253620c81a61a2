#!/usr/bin/env python3
"""Time from launch to the main window's first paint, portal against the floor of its stack.

Runs build/tvportal and build/bench/floor_window (default and lean, see floors.py) alternately under a private Xvfb with a black
root window, against the quiet loopback directory page of startup_memory.py. For each launch,
build/bench/paint_watch reports when a 671 x 420 window is mapped and when at least half of its
pixels are no longer black, i.e. when the toolkit's first frame has reached the screen (both
programs map their window without a background, so it shows the black root until then).
Prints the medians and the ratios portal / floor and portal / lean floor; --json prints one JSON object instead.

Usage: bench/first_paint.py [--build DIR] [--runs N] [--json]
"""
import argparse
import http.server
import json
import os
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import floors  # noqa: E402
from startup_memory import PORT, QUIET_ENV, ROOT, Recorder, sandbox, stop_group  # noqa: E402

WIDTH, HEIGHT = 671, 420


def launch_and_watch(cmd, watch, env):
    """(seconds to map, seconds to first paint) of one launch."""
    watcher = subprocess.Popen([watch, str(WIDTH), str(HEIGHT), "30"], env=env, stdout=subprocess.PIPE, text=True)
    try:
        if watcher.stdout.readline().strip() != "ready":
            raise RuntimeError("paint_watch did not start")
        start = time.monotonic()
        proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)
        try:
            moments = {}
            for line in watcher.stdout:
                what, _, value = line.partition(" ")
                moments[what] = float(value) - start
                if what == "paint":
                    break
            if "paint" not in moments:
                raise RuntimeError(f"{cmd[0]}: no painted {WIDTH} x {HEIGHT} window within 30 s")
            return moments["map"], moments["paint"]
        finally:
            stop_group(proc)
    finally:
        watcher.kill()
        watcher.wait()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--json", action="store_true")
    args = ap.parse_args()

    watch = os.path.join(args.build, "bench", "paint_watch")
    programs = floors.programs(args.build)
    for path in [watch] + [cmd[0] for cmd, _, _ in programs.values()]:
        if not os.access(path, os.X_OK):
            sys.exit(f"missing {path}: build first")

    sandbox.isolate()  # port 8173 of a private network where the system allows one
    server = http.server.ThreadingHTTPServer(("127.0.0.1", PORT), Recorder)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        with sandbox.XServer(lifetime=900, extra=["-br"]) as x:
            env = dict(os.environ, DISPLAY=x.display, **QUIET_ENV)
            launch_and_watch(programs["floor"][0], watch, env)  # warm the page cache for all
            results = {name: [] for name in programs}
            for _ in range(args.runs):
                for name, program in programs.items():
                    results[name].append(launch_and_watch(program[0], watch, floors.environment(env, program)))
    finally:
        server.shutdown()

    medians = {name: [statistics.median(r[i] * 1000 for r in runs) for i in (0, 1)] for name, runs in results.items()}
    if args.json:
        print(json.dumps({"map_ms": {n: m[0] for n, m in medians.items()},
                          "paint_ms": {n: m[1] for n, m in medians.items()}, "runs": args.runs}))
        return
    print(f"{'figure':48} {'portal':>10} {'floor':>10} {'lean floor':>10} {'ratio':>7} {'to lean':>7}")
    for label, i in (("launch to main window mapped (ms)", 0), ("launch to main window first paint (ms)", 1)):
        p, f, lean = (medians[name][i] for name in floors.NAMES)
        print(f"{label:48} {p:10.1f} {f:10.1f} {lean:10.1f} {p / f:7.2f} {p / lean:7.2f}")
    print(f"(median of {args.runs} runs each, Xvfb 1024x768 with a black root)")


if __name__ == "__main__":
    main()
