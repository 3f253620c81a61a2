"""Starts a player benchmark again inside the test sandbox (tests/support/sandbox.py: a private
network, its own Xvfb), where the script's --inside part then runs the portal."""
import os
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def rerun_inside_sandbox(script, build, options):
    """Exits with the inside run's status; exits at once when the build lacks the portal or the player."""
    for needed in (build / "tvportal", build / "player" / "hls.min.js"):
        if not needed.exists():
            sys.exit(f"missing {needed}: build first")
    command = [sys.executable, str(ROOT / "tests/support/sandbox.py"), "--screen", "1024x768x24", "--",
               "/usr/bin/python3", os.path.abspath(script), "--inside", "--build", str(build), *options]
    sys.exit(subprocess.run(command).returncode)
