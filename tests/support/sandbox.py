#!/usr/bin/env python3
"""A private place to run the real portal: network, X server, window manager, environment, bus.

Used as a library by the end-to-end, hostile, install and bench scripts, and as a command:

    tests/support/sandbox.py [--screen WxHxD] [--wm] [--no-display] [--shared-network] -- COMMAND...

which runs COMMAND in a private network namespace (where the system allows one), with DISPLAY on
a private Xvfb (and, with --wm, a real window manager managing it), and exits with COMMAND's
status; 77 (a skip for CTest) when Xvfb or the window manager is not installed or does not start.

The pieces:
  isolate()           re-executes the running script in new network and mount namespaces, with
                      loopback up and a private X socket folder; returns False (and the script
                      carries on in the shared network) where namespaces are not allowed.
  XServer             Xvfb on a display number it picks itself (-displayfd).
  WindowManager       mutter on that X server, waited for until it manages the screen.
  SessionBus          a dbus-daemon of our own, without service activation.
  private_environment the environment of a process that must not reach the desktop: private HOME
                      and XDG folders, a PATH of recording stubs, no bus unless one is given.
  Processes           processes started in their own process groups, ended by group id.
  wait_for*, port_open, rss_kib, peak_kib, tree_rss_kib, exit_on_skip_or_failure.
Everything waits a bounded time and every process is ended when its `with` block closes.
"""

import argparse
import ctypes
import os
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import time
from pathlib import Path

SKIP = 77
SOURCE = Path(__file__).resolve().parent.parent.parent

# Set to "1" inside the namespaces isolate() made, to "0" where they could not be made (or to
# force the shared network); inherited by every process started inside.
NAMESPACE_VARIABLE = "TV_SANDBOX_NETNS"
# Set by the command form to "mutter" when a window manager manages the display.
WM_VARIABLE = "TV_SANDBOX_WM"
# Set by the command form to "1" for the command it runs (scripts/lib/sandbox.sh: sandbox_enter).
INSIDE_VARIABLE = "TV_SANDBOX"

X_SOCKET_FOLDER = "/tmp/.X11-unix"


class Skip(Exception):
    """The test cannot run here; reported to CTest as skipped."""


class Failure(Exception):
    """A checked behaviour did not hold."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def exit_on_skip_or_failure(action, failure_prefix=""):
    """Runs action(); a Skip or a Failure ends the process with the exit status CTest expects
    (77 or 1), saying why."""
    try:
        action()
    except Skip as reason:
        print(f"SKIPPED: {reason}")
        sys.exit(SKIP)
    except Failure as reason:
        print(f"FAILED: {failure_prefix}{reason}", file=sys.stderr)
        sys.exit(1)


# ---------------------------------------------------------------------------------------------
# Waiting


def wait_for(predicate, seconds, what, interval=0.1):
    """Polls predicate until it returns a true value, which is returned; Failure after seconds."""
    deadline = time.monotonic() + seconds
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {seconds} s waiting for {what}")
        time.sleep(interval)


def port_open(port, host="127.0.0.1"):
    with socket.socket() as probe:
        probe.settimeout(0.2)
        return probe.connect_ex((host, port)) == 0


def wait_for_port(port, seconds, free=False):
    """Waits until something listens on 127.0.0.1:port (or, with free=True, until nothing does)."""
    state = "free" if free else "listening"
    return wait_for(lambda: port_open(port) != free, seconds, f"127.0.0.1:{port} to be {state}")


def wait_for_file(path, seconds, nonempty=True):
    """Waits until the file exists (and, by default, holds something); returns its path."""
    path = Path(path)
    return wait_for(lambda: path.exists() and (not nonempty or path.stat().st_size > 0) and path, seconds,
                    f"{path}")


def find_windows(display, title, visible=True):
    """X window ids of top-level windows whose title is exactly `title`."""
    command = ["xdotool", "search", *(["--onlyvisible"] if visible else []), "--name", f"^{re.escape(title)}$"]
    result = subprocess.run(command, capture_output=True, text=True, timeout=15,
                            env=dict(os.environ, DISPLAY=display))
    return result.stdout.split() if result.returncode == 0 else []


def wait_for_window(display, title, seconds):
    """Waits until one visible window has this title; returns its id."""
    return wait_for(lambda: (find_windows(display, title) or [None])[0], seconds, f"a window titled {title!r}")


# ---------------------------------------------------------------------------------------------
# Processes and their memory


def end_process(process, seconds=5):
    """Ends a process this program started: its process group when it leads one (started with
    start_new_session), else the process alone. SIGTERM, then SIGKILL after `seconds`."""
    if process.poll() is not None:
        return
    leads_group = _process_group(process.pid) == process.pid
    send = (lambda sig: os.killpg(process.pid, sig)) if leads_group else process.send_signal
    try:
        send(signal.SIGTERM)
        process.wait(seconds)
    except ProcessLookupError:
        pass
    except subprocess.TimeoutExpired:
        try:
            send(signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait(seconds)
    if leads_group:
        # Helpers of the process that outlived it (the browser's web processes) share its group.
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def _process_group(pid):
    try:
        return os.getpgid(pid)
    except ProcessLookupError:
        return None


def _end_with_parent():
    """In a child before exec: SIGTERM when the process that started it dies, even by SIGKILL
    (a CTest time-out), so that no server outlives its test."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)


class Processes:
    """Processes started for one run, each in its own process group, ended in reverse order."""

    def __init__(self):
        self.children = []  # (what, Popen)

    def start(self, what, command, group=True, tied=False, **kwargs):
        """Starts command (in a new process group unless group=False; with tied=True it also
        ends when this process dies)."""
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        if tied:
            kwargs["preexec_fn"] = _end_with_parent
        process = subprocess.Popen(command, start_new_session=group, **kwargs)
        self.children.append((what, process))
        return process

    def end(self, process, seconds=5):
        end_process(process, seconds)
        self.children = [(w, p) for (w, p) in self.children if p is not process]

    def end_all(self):
        for _, process in reversed(list(self.children)):
            self.end(process)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.end_all()
        return False


def descendants(pid):
    """Process ids of every descendant of pid."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
            children.setdefault(parent, []).append(int(entry))
        except (OSError, IndexError, ValueError):
            pass
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def _status_kib(pid, field):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def rss_kib(pid):
    """Resident memory of one process in KiB; 0 once it is gone."""
    return _status_kib(pid, "VmRSS")


def peak_kib(pid):
    """Peak resident memory of one process in KiB; 0 once it is gone."""
    return _status_kib(pid, "VmHWM")


def tree_rss_kib(pid):
    """Resident memory of a process and all its descendants, in KiB."""
    return rss_kib(pid) + sum(rss_kib(child) for child in descendants(pid))


# ---------------------------------------------------------------------------------------------
# The network namespace


def _ip_program():
    return shutil.which("ip") or next((p for p in ("/usr/sbin/ip", "/sbin/ip") if os.access(p, os.X_OK)), None)


def namespace_allowed():
    """True when new network and mount namespaces can be made here (as root, or where user
    namespaces give the right)."""
    if os.environ.get(NAMESPACE_VARIABLE) == "0" or shutil.which("unshare") is None or _ip_program() is None:
        return False
    try:
        return subprocess.run(["unshare", "--net", "--mount", "true"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=10).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


def in_private_network():
    return os.environ.get(NAMESPACE_VARIABLE) == "1"


# Run by `sh` inside the new namespaces before the script starts again. Loopback is down in a new
# network namespace. The X socket folder gets a private tmpfs: Xvfb's sockets are an abstract one
# (private to the network namespace) and a file in /tmp/.X11-unix (shared with the whole machine).
# In a fresh network namespace every display number looks free, and Xvfb replaces (unlinks) the
# socket file of the X server that already uses that number, and removes it when it ends: the
# other server's clients that can only use the file (the browser's sandboxed web processes)
# would lose it. With a private folder both sockets are ours alone.
_ENTER = ('set -e; ip link set lo up; mkdir -p {folder}; mount -t tmpfs -o mode=1777 tmpfs {folder}; '
          'exec "$@"').format(folder=X_SOCKET_FOLDER)


def namespace_command(command):
    """COMMAND wrapped so that it runs in new network and mount namespaces (see isolate)."""
    ip_folder = os.path.dirname(_ip_program())
    return ["env", f"{NAMESPACE_VARIABLE}=1", f"PATH={os.environ.get('PATH', '/usr/bin:/bin')}:{ip_folder}",
            "unshare", "--net", "--mount", "--propagation", "private", "sh", "-c", _ENTER, "sh", *command]


def isolate():
    """Runs this script again in new network and mount namespaces where the system allows them.

    Returns True inside them (the script's second run), False where they cannot be made; then the
    script carries on as it is, on the shared network (CTest serialises such tests). Call it first
    thing, before any server or X server starts; it does not return in the first run."""
    if in_private_network():
        return True
    if not namespace_allowed():
        os.environ[NAMESPACE_VARIABLE] = "0"
        return False
    sys.stdout.flush()
    sys.stderr.flush()
    command = namespace_command([sys.executable, os.path.abspath(sys.argv[0]), *sys.argv[1:]])
    os.execvp(command[0], command)


# ---------------------------------------------------------------------------------------------
# The X server and the window manager


class XServer:
    """A private Xvfb on a display number it picks itself; `display` is ":N"."""

    def __init__(self, screen="1024x768x24", lifetime=None, log=None, extra=(), start_seconds=10):
        self.screen = screen
        self.lifetime = lifetime
        self.log = log
        self.extra = list(extra)
        self.start_seconds = start_seconds
        self.process = None
        self.display = None

    def __enter__(self):
        if shutil.which("Xvfb") is None:
            raise Skip("Xvfb is not installed")
        read_end, write_end = os.pipe()
        command = ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen, "-nolisten", "tcp", "-noreset",
                   *self.extra]
        if self.lifetime:
            command = ["timeout", str(int(self.lifetime)), *command]
        log = open(self.log, "w") if self.log else subprocess.DEVNULL
        try:
            self.process = subprocess.Popen(command, pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=log, start_new_session=True,
                                            preexec_fn=_end_with_parent)
        finally:
            os.close(write_end)
            if self.log:
                log.close()
        # Xvfb writes the number and the newline separately and ends if the pipe is gone in
        # between, so read up to the newline before closing.
        number = b""
        deadline = time.monotonic() + self.start_seconds
        try:
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                readable, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
                part = os.read(read_end, 64) if readable else b""
                if not part:
                    break
                number += part
        finally:
            os.close(read_end)
        if not number.endswith(b"\n"):
            end_process(self.process)
            raise Skip(f"Xvfb did not start within {self.start_seconds} s")
        self.display = f":{number.decode().strip()}"
        return self

    def __exit__(self, *exc):
        if self.process is not None:
            end_process(self.process)
        return False


def window_manager_available():
    return shutil.which("mutter") is not None and shutil.which("xprop") is not None


def managed(display):
    """True once a window manager has announced itself on the root window of display."""
    result = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True,
                            timeout=10, env=dict(os.environ, DISPLAY=display))
    return result.returncode == 0 and "window id" in result.stdout


class WindowManager:
    """mutter as the X11 window manager and compositor of display, on a private session bus, with
    a private runtime folder and no system bus, so it meets no desktop session and no logind."""

    def __init__(self, display, folder, start_seconds=20):
        self.display = display
        self.folder = Path(folder)
        self.start_seconds = start_seconds
        self.processes = Processes()

    def __enter__(self):
        if not window_manager_available():
            raise Skip("mutter or xprop is not installed")
        for sub in ("home", "runtime", "path"):
            (self.folder / sub).mkdir(parents=True, exist_ok=True)
        (self.folder / "runtime").chmod(0o700)
        self.bus = SessionBus(self.folder / "bus").__enter__()
        env = {
            # Empty: mutter starts no helper program (its "not responding" dialog is one).
            "PATH": str(self.folder / "path"),
            "DISPLAY": self.display,
            "HOME": str(self.folder / "home"),
            "XDG_RUNTIME_DIR": str(self.folder / "runtime"),
            "XDG_CONFIG_HOME": str(self.folder / "home/.config"),
            "XDG_CACHE_HOME": str(self.folder / "home/.cache"),
            "XDG_DATA_DIRS": "/usr/share",
            "LANG": "C.UTF-8",
            # Settings from the installed schemas, kept in memory: nothing written to dconf.
            "GSETTINGS_BACKEND": "memory",
            "NO_AT_BRIDGE": "1",
            "DBUS_SESSION_BUS_ADDRESS": self.bus.address,
            "DBUS_SYSTEM_BUS_ADDRESS": f"unix:path={self.folder}/no-system-bus",
        }
        with open(self.folder / "mutter.log", "w") as log:
            command = [shutil.which("mutter"), "--x11", "--replace", "--sm-disable"]
            self.process = self.processes.start("mutter", command, env=env, tied=True, stdout=log,
                                                stderr=subprocess.STDOUT)
        try:
            wait_for(lambda: self.process.poll() is not None or managed(self.display), self.start_seconds,
                     "mutter to manage the screen")
        except Failure:
            self.__exit__()
            raise Skip(f"mutter did not manage {self.display} within {self.start_seconds} s")
        if self.process.poll() is not None:
            self.__exit__()
            raise Skip(f"mutter ended at start: {(self.folder / 'mutter.log').read_text()[-400:]}")
        return self

    def __exit__(self, *exc):
        self.processes.end_all()
        self.bus.__exit__()
        return False


# ---------------------------------------------------------------------------------------------
# Buses and the environment


class SessionBus:
    """A private session bus without service activation; `address` is its D-Bus address."""

    def __init__(self, folder, start_seconds=10):
        self.folder = Path(folder)
        self.start_seconds = start_seconds
        self.process = None
        self.address = None

    def __enter__(self):
        if shutil.which("dbus-daemon") is None:
            raise Skip("dbus-daemon is not installed")
        self.folder.mkdir(parents=True, exist_ok=True)
        config = self.folder / "bus.conf"
        config.write_text(
            "<busconfig>\n  <type>session</type>\n"
            f"  <listen>unix:path={self.folder}/socket</listen>\n"
            "  <policy context=\"default\">\n"
            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n    <allow eavesdrop=\"true\"/>\n"
            "    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n")
        self.process = subprocess.Popen(["dbus-daemon", f"--config-file={config}", "--nofork", "--print-address=1"],
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        text=True, start_new_session=True, preexec_fn=_end_with_parent)
        readable, _, _ = select.select([self.process.stdout], [], [], self.start_seconds)
        self.address = self.process.stdout.readline().strip() if readable else ""
        if not self.address.startswith("unix:"):
            end_process(self.process)
            raise Failure("the private session bus did not start")
        return self

    def __exit__(self, *exc):
        if self.process is not None:
            end_process(self.process)
            self.process.stdout.close()
        return False


def make_recording_stubs(folder, programs, record_file):
    """A folder of stub programs named `programs`, each appending its own name to record_file."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    for program in programs:
        stub = folder / program
        stub.write_text(f"#!/bin/sh\nprintf '%s\\n' \"${{0##*/}}\" >> '{record_file}'\n")
        stub.chmod(0o755)
    return folder


def link_recorder(folder, record_file, extra_types=()):
    """Private XDG folders whose default handler for every link scheme (and for extra_types)
    records the address in record_file (scripts/xdg-recorder-setup); returns their variables."""
    result = subprocess.run([str(SOURCE / "scripts/xdg-recorder-setup"), str(folder), str(record_file)],
                            capture_output=True, text=True, timeout=20, check=True)
    env = dict(line.split("=", 1) for line in result.stdout.splitlines() if "=" in line)
    if extra_types:
        mimeapps = Path(env["XDG_CONFIG_HOME"]) / "mimeapps.list"
        text = mimeapps.read_text()
        text = text.replace("[Default Applications]\n", "[Default Applications]\n" +
                            "".join(f"{t}=tv-link-recorder.desktop\n" for t in extra_types))
        text = text.replace("[Added Associations]\n", "[Added Associations]\n" +
                            "".join(f"{t}=tv-link-recorder.desktop;\n" for t in extra_types))
        mimeapps.write_text(text)
    return env


def private_environment(folder, display, path, session_bus=None, system_bus=None):
    """The environment of a process that must not reach the desktop of whoever runs the test:
    HOME and the XDG folders below `folder`, PATH = `path` only, and no session or system bus
    unless addresses are given. Creates the folders."""
    folder = Path(folder)
    for sub in ("home", "runtime", "xdg/config", "xdg/data"):
        (folder / sub).mkdir(parents=True, exist_ok=True)
    (folder / "runtime").chmod(0o700)
    return {
        "PATH": str(path),
        "HOME": str(folder / "home"),
        "XDG_CACHE_HOME": str(folder / "home/.cache"),
        "XDG_CONFIG_HOME": str(folder / "xdg/config"),
        "XDG_DATA_HOME": str(folder / "xdg/data"),
        "XDG_DATA_DIRS": "/usr/share",
        "XDG_RUNTIME_DIR": str(folder / "runtime"),
        "DISPLAY": display,
        "LANG": "C.UTF-8",
        "NO_AT_BRIDGE": "1",
        "GSETTINGS_BACKEND": "memory",
        "DBUS_SESSION_BUS_ADDRESS": session_bus or f"unix:path={folder}/no-session-bus",
        "DBUS_SYSTEM_BUS_ADDRESS": system_bus or f"unix:path={folder}/no-system-bus",
    }


# ---------------------------------------------------------------------------------------------
# The command form


def _scratch_folder(name):
    base = Path(os.environ.get("TMPDIR", "/tmp"))
    folder = base / f"tv-sandbox-{os.getpid()}-{name}"
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    return folder


def run_command(args):
    """Runs args.command in the sandbox the options ask for; returns its exit status."""
    env = dict(os.environ, **{INSIDE_VARIABLE: "1"})
    env.pop("WAYLAND_DISPLAY", None)
    scratch = None
    try:
        with Processes() as processes:
            if args.no_display:
                return processes.start("command", args.command, group=False, env=env).wait()
            with XServer(args.screen) as x:
                env["DISPLAY"] = x.display
                if args.wm:
                    scratch = _scratch_folder("wm")
                    with WindowManager(x.display, scratch):
                        env[WM_VARIABLE] = "mutter"
                        return processes.start("command", args.command, group=False, env=env).wait()
                return processes.start("command", args.command, group=False, env=env).wait()
    finally:
        if scratch is not None:
            shutil.rmtree(scratch, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description="Runs a command in a private network, X server and window manager.")
    parser.add_argument("--screen", default="1024x768x24", help="Xvfb screen geometry WxHxD")
    parser.add_argument("--wm", action="store_true", help="a real window manager (mutter) manages the display")
    parser.add_argument("--no-display", action="store_true", help="no X server: only the private network")
    parser.add_argument("--shared-network", action="store_true", help="stay on the machine's network")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    if args.command[:1] == ["--"]:
        args.command = args.command[1:]
    if not args.command:
        parser.error("no command given")
    if not args.shared_network:
        isolate()
    # A command killed by CTest's time-out must not leave the X server behind: end quietly on
    # SIGTERM, through the `with` blocks.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    status = SKIP
    try:
        status = run_command(args)
        if status < 0:  # ended by a signal, as a shell would report it
            status = 128 - status
    except Skip as reason:
        print(f"SKIPPED: {reason}")
    except Failure as reason:
        print(f"FAILED: {reason}", file=sys.stderr)
        status = 1
    sys.exit(status)


if __name__ == "__main__":
    main()
