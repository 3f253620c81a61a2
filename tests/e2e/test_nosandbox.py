#!/usr/bin/env python3
"""Without the browser's sandbox, end to end: as an unprivileged user on a system where no user
namespace can be made (as one that forbids them unprivileged: here a user namespace of the test's
own in which user.max_user_namespaces is 0, tests/support/nouserns.py), bubblewrap cannot start.
The portal says so in exactly one diagnostics line, naming the cause and the remedy, runs the
browser without the sandbox, keeps its window up and plays a channel."""

import os
import sys
import time

import harness
from harness import MAIN_TITLE, check
from test_channels import CCTV1, demo_media

NOBODY = 65534
NOUSERNS = harness.Path(__file__).resolve().parent.parent / "support" / "nouserns.py"
LINE_START = "tvportal: the browser's sandbox cannot start ("


def give_to(folder, uid):
    """Hands the session's scratch folder to the user the portal runs as."""
    for root, folders, files in os.walk(folder):
        for name in [root, *(os.path.join(root, f) for f in folders + files)]:
            os.chown(name, uid, uid, follow_symlinks=False)


def diagnostics(session):
    text = (session.out / f"portal-{session.runs}.out").read_text(encoding="utf-8", errors="replace")
    return [line for line in text.splitlines() if line.startswith("tvportal:")]


def process_names(pid):
    names = []
    for child in harness.sandbox.descendants(pid):
        try:
            names.append(harness.Path(f"/proc/{child}/comm").read_text().strip())
        except OSError:
            pass
    return names


def body(session):
    if os.geteuid() != 0:
        raise harness.Skip("mapping the ids of a user namespace needs root")
    values = harness.demo_values(session.source)
    values.update({"智能识别": "0", "解除封印": "0"})  # the main window alone
    cctv1_path = harness.player_path(values, "央视综合")
    session.serve(values, media=demo_media(session))
    give_to(session.out, NOBODY)
    session.portal_prefix = [sys.executable, str(NOUSERNS), "--uid", str(NOBODY), "--gid", str(NOBODY), "--"]
    session.start_portal()
    time.sleep(1.0)
    check(session.portal_running(), f"the portal ended: {diagnostics(session)}")

    session.press(session.main, *CCTV1)
    session.wait_request(cctv1_path, 15)
    session.wait_request("/report/playing?ch=cctv1", 30)
    time.sleep(2.0)
    session.screenshot("nosandbox-1-playing")
    check(session.portal_running(), "the portal ended after the first page")
    names = process_names(session.portal.pid)
    check(any(name.startswith("WebKitWebProces") for name in names), f"no web process runs: {names}")
    check("bwrap" not in names, f"a web process runs in bubblewrap after all: {names}")
    check(session.window(MAIN_TITLE), "the main window is gone")

    lines = diagnostics(session)
    check(len(lines) == 1, f"expected one diagnostics line, got {lines}")
    check(lines[0].startswith(LINE_START), f"not the sandbox line: {lines[0]}")
    check("namespace" in lines[0] and "apparmor" in lines[0].lower(),
          f"the line names neither the cause nor the remedy: {lines[0]}")


if __name__ == "__main__":
    harness.run(body, "nosandbox", __doc__)
