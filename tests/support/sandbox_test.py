#!/usr/bin/env python3
"""The sandbox module's promises, checked from outside: a run in the sandbox leaves the machine's
X sockets and port 8173 alone, two runs can serve the same port at once, exit statuses reach
CTest as they should, and ending a process ends the helpers in its process group."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import sandbox  # noqa: E402

MODULE = Path(sandbox.__file__).resolve()
PORT = 8173
# Listens on PORT for a few seconds, saying "listening" once it does.
SERVE = ("import socket, sys, time\n"
         "s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)\n"
         f"s.bind(('127.0.0.1', {PORT})); s.listen(); print('listening', flush=True); time.sleep(4)\n")


def outside_env(env=None):
    """The environment of a run started from here: it makes namespaces of its own again."""
    env = dict(os.environ if env is None else env)
    env.pop(sandbox.NAMESPACE_VARIABLE, None)
    return env


def in_sandbox(*command, options=(), env=None, timeout=60):
    return subprocess.run([sys.executable, str(MODULE), *options, "--", *command], capture_output=True, text=True,
                          timeout=timeout, env=outside_env(env))


def x_socket_inode(name):
    try:
        return (Path(sandbox.X_SOCKET_FOLDER) / name).stat().st_ino
    except OSError:
        return None


class PrivateNetwork(unittest.TestCase):
    """This test runs in namespaces of its own (see the end of the file), which stand for the
    machine here: its X servers and port 8173 are the test's alone."""

    def setUp(self):
        if not sandbox.in_private_network():
            self.skipTest("network namespaces are not allowed here")

    def test_the_machines_x_socket_survives_a_run(self):
        # In a fresh network namespace Xvfb takes display :0, whoever else holds it on the
        # machine; here that is an X server of this test.
        with sandbox.XServer() as outside:
            self.assertEqual(outside.display, ":0")
            before = x_socket_inode("X0")
            self.assertIsNotNone(before)
            result = in_sandbox("sh", "-c", "xdpyinfo >/dev/null && echo $DISPLAY")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stdout.strip(), ":0")
            # The same socket file, not replaced nor removed: the browser's sandboxed web
            # processes of whoever holds :0 connect through it.
            self.assertEqual(x_socket_inode("X0"), before)

    def test_two_runs_serve_the_same_port_at_once(self):
        command = [sys.executable, "-c", SERVE]
        runs = [subprocess.Popen([sys.executable, str(MODULE), "--no-display", "--", *command], stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, text=True, env=outside_env()) for _ in range(2)]
        try:
            for run in runs:
                self.assertEqual(run.stdout.readline().strip(), "listening", run.stderr.read() if run.poll() else "")
            for run in runs:
                self.assertIsNone(run.poll(), "both servers listen at the same time")
        finally:
            for run in runs:
                sandbox.end_process(run)
                run.stdout.close()
                run.stderr.close()

    def test_a_server_inside_is_not_reachable_outside(self):
        if sandbox.port_open(PORT):
            self.skipTest(f"something outside listens on {PORT}")
        run = subprocess.Popen([sys.executable, str(MODULE), "--no-display", "--", sys.executable, "-c", SERVE],
                               stdout=subprocess.PIPE, text=True, env=outside_env())
        try:
            self.assertEqual(run.stdout.readline().strip(), "listening")
            self.assertFalse(sandbox.port_open(PORT))
        finally:
            sandbox.end_process(run)
            run.stdout.close()


class ExitStatus(unittest.TestCase):
    def test_statuses(self):
        # A PATH holding only what the command form and `true` need: no Xvfb.
        bare = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, bare)
        for program in ("true", "unshare"):
            (bare / program).symlink_to(shutil.which(program))
        no_xvfb = dict(os.environ, PATH=str(bare))
        cases = [
            # (what, command, options, environment, expected status)
            ("the command's own status", ["sh", "-c", "exit 5"], (), None, 5),
            ("success", ["true"], (), None, 0),
            ("DISPLAY is set for the command", ["sh", "-c", 'test -n "$DISPLAY"'], (), None, 0),
            ("no X server without one", ["sh", "-c", 'test -z "$DISPLAY"'], ("--no-display",),
             dict(os.environ, DISPLAY=""), 0),
            ("Xvfb missing: a skip", ["true"], ("--shared-network",), no_xvfb, sandbox.SKIP),
            ("a command ended by a signal", ["sh", "-c", "kill -TERM $$"], (), None, 128 + signal.SIGTERM),
        ]
        for what, command, options, env, expected in cases:
            with self.subTest(what):
                result = in_sandbox(*command, options=options, env=env)
                self.assertEqual(result.returncode, expected, result.stdout + result.stderr)


class Ending(unittest.TestCase):
    def test_ending_a_group_leader_ends_its_helpers(self):
        with sandbox.Processes() as processes:
            leader = processes.start("leader", ["sh", "-c", "sleep 60 & echo $!; wait"], stdout=subprocess.PIPE,
                                     text=True)
            helper = int(leader.stdout.readline())
            processes.end(leader)
            leader.stdout.close()
        sandbox.wait_for(lambda: not Path(f"/proc/{helper}").exists() or _zombie(helper), 5, "the helper to end")

    def test_window_manager_manages_the_display(self):
        if not sandbox.window_manager_available():
            self.skipTest("mutter is not installed")
        result = in_sandbox("sh", "-c", 'xprop -root _NET_SUPPORTING_WM_CHECK && echo "$TV_SANDBOX_WM"',
                            options=("--wm",))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("window id", result.stdout)
        self.assertTrue(result.stdout.strip().endswith("mutter"))


def _zombie(pid):
    try:
        return Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


if __name__ == "__main__":
    sandbox.isolate()
    unittest.main()
