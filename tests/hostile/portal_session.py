"""The real portal on a private virtual X server, watched from outside: its windows, the pixels of
its clock, its resident memory.

A PortalSession starts Xvfb (tests/support/sandbox.py: it picks a free display number itself),
then the portal bounded by `timeout`, with a private HOME, private XDG folders, an empty PATH and
no session or system bus, so nothing it does can reach the desktop of whoever runs the test.
Everything it started is ended by process id when the `with` block closes. case_main runs each
case in a private network namespace where the system allows one.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

# The window titles are the end-to-end harness's; the skip code, the checking, waiting and
# memory helpers the sandbox module's.
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from harness import MAIN_TITLE, NOTICE_TITLE, REMOTE_TITLE  # noqa: E402,F401
from sandbox import (  # noqa: E402,F401
    SKIP, Failure, Processes, Skip, XServer, check, exit_on_skip_or_failure, isolate, private_environment, rss_kib,
    wait_for)

MAIN_SIZE = (671, 420)
# The clock labels, window-relative (left, top, width, height): the main window's, and the
# remote-control bar's (in full-window mode the main window's browser covers the main clock).
CLOCK_RECT = (512, 288, 150, 25)
REMOTE_CLOCK_RECT = (184, 16, 120, 23)


class PortalSession:
    def __init__(self, portal, out, lifetime=120):
        self.portal_program = Path(portal).resolve()
        self.out = Path(out).resolve()
        self.lifetime = lifetime
        self.processes = Processes()
        self.x_server = None
        self.env = None
        self.portal = None
        self.launched_at = None

    def __enter__(self):
        for tool in ("Xvfb", "xdotool", "import", "timeout"):
            if shutil.which(tool) is None:
                raise Skip(f"{tool} is not installed")
        check(self.portal_program.is_file(), f"no portal at {self.portal_program}")
        if self.out.exists():
            shutil.rmtree(self.out)
        (self.out / "path").mkdir(parents=True)
        self.x_server = XServer(lifetime=self.lifetime + 30, log=self.out / "xvfb.log").__enter__()
        self.display = self.x_server.display
        return self

    def __exit__(self, *exc):
        self.processes.end_all()
        self.x_server.__exit__()
        return False

    def launch(self):
        """Starts the portal; returns at once."""
        self.env = private_environment(self.out, self.display, self.out / "path")
        output = open(self.out / "portal.out", "w")
        self.launched_at = time.monotonic()
        self.portal = self.processes.start("portal", [shutil.which("timeout"), "--kill-after=3", str(self.lifetime),
                                                      str(self.portal_program)], cwd=self.out / "home", env=self.env,
                                           stdout=output, stderr=subprocess.STDOUT)
        self.portal_pid = wait_for(self._portal_child, 5, "the portal process")

    def _portal_child(self):
        try:
            children = Path(f"/proc/{self.portal.pid}/task/{self.portal.pid}/children").read_text().split()
        except OSError:
            return None
        return int(children[0]) if children else None

    def since_launch(self):
        return time.monotonic() - self.launched_at

    def running(self):
        return self.portal is not None and self.portal.poll() is None

    def exit_report(self):
        """What the portal printed last, for failure messages."""
        text = (self.out / "portal.out").read_text(errors="replace")
        return text[-600:] if text else "(no output)"

    # -- windows and pixels ---------------------------------------------------------------------

    def _x(self, *arguments):
        result = subprocess.run([*map(str, arguments)], capture_output=True, timeout=20,
                                env=dict(os.environ, DISPLAY=self.display))
        return result

    def windows(self, title):
        """Visible top-level windows with exactly this title."""
        result = self._x("xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$")
        return result.stdout.decode().split() if result.returncode == 0 else []

    def geometry(self, window):
        result = self._x("xdotool", "getwindowgeometry", "--shell", window)
        if result.returncode != 0:
            return None
        values = dict(line.split("=", 1) for line in result.stdout.decode().splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def main_window(self):
        """The portal's main window once it is mapped at its size, else None."""
        for window in self.windows(MAIN_TITLE):
            geometry = self.geometry(window)
            if geometry is not None and geometry[2:] == MAIN_SIZE:
                return window
        return None

    def pixels(self, window, rect):
        """Raw RGB bytes of a window-relative rectangle as the screen shows it."""
        left, top, _, _ = self.geometry(window)
        x, y, width, height = rect
        result = self._x("import", "-window", "root", "-crop", f"{width}x{height}+{left + x}+{top + y}", "+repage",
                         "-depth", "8", "rgb:-")
        check(result.returncode == 0, f"import failed: {result.stderr.decode(errors='replace')}")
        return result.stdout

    def save_screen(self, label):
        self._x("import", "-window", "root", str(self.out / f"{label}.png"))


def case_main(description, cases, run_case, options=()):
    """The command line of a test script with one case per run: CASE --portal P --out DIR, plus
    the given required options; runs run_case(name, args) and turns the outcome into the exit
    status CTest expects."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("case", choices=sorted(cases))
    for option in ("--portal", *options, "--out"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    isolate()
    exit_on_skip_or_failure(lambda: run_case(args.case, args), f"{args.case}: ")
