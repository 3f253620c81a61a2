#!/usr/bin/env python3
"""CPU time of the portal while its start-up read waits on a directory server that never answers.

Serves on 127.0.0.1:8173 the hostile suite's "stall" server (it accepts the request and says
nothing until the client gives up; the HTTP client's 30 s limit ends the read). Two seconds after
the request has arrived, the CPU time (utime + stime from /proc/PID/stat) of the portal process
and of its whole tree (the browser's helper processes) is read at the start and the end of
--seconds (default 20, to stay inside the read). Prints the GUI process's share of one core and
its threads while it waits. It runs itself in a network namespace of its own where the system
allows one (tests/support/sandbox.py).

    bench/stalled_read_cpu.py --build build
"""
import argparse
import os
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "bench"))
sys.path.insert(0, str(ROOT / "tests" / "hostile"))
from hostile_server import HostileServer  # noqa: E402
from idle_cpu import tree_cpu  # noqa: E402
from portal_session import PortalSession, isolate, wait_for  # noqa: E402


def threads(pid):
    try:
        return len(os.listdir(f"/proc/{pid}/task"))
    except OSError:
        return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--seconds", type=float, default=20.0)
    args = parser.parse_args()
    isolate()
    out = Path(args.build) / "bench" / "stalled-read"
    lifetime = int(args.seconds) + 40
    with PortalSession(Path(args.build) / "tvportal", out, lifetime) as session:
        with HostileServer("stall", out / "server.log", lifetime) as server:
            session.launch()
            wait_for(lambda: any(r.startswith("GET /directory.htm") for r in server.requests()), 15,
                     "the directory request")
            time.sleep(2.0)
            pid = session.portal_pid
            own0, tree0 = tree_cpu(pid)
            started = time.monotonic()
            during = threads(pid)
            time.sleep(args.seconds)
            own1, tree1 = tree_cpu(pid)
            elapsed = time.monotonic() - started
            still_waiting = len(server.requests()) == 1 and session.running()
    own, tree = own1 - own0, tree1 - tree0
    print(f"stalled read: {elapsed:.1f} s measured, read still waiting at the end: {still_waiting}")
    print(f"  GUI process: {own:.2f} s CPU = {100 * own / elapsed:.2f} % of one core ({during} threads while waiting)")
    print(f"  whole tree:  {tree:.2f} s CPU = {100 * tree / elapsed:.2f} % of one core")


if __name__ == "__main__":
    main()
