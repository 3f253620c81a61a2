#!/usr/bin/env python3
"""The Windows installer and its uninstaller, under Wine. Runs inside one throwaway prefix made by
scripts/lib/wine-test --display --host (its browser a recording stub, a private network and Xvfb),
against the loopback sample server; every Wine program it starts is bounded by `timeout`.

The installer's manifest asks to run as the user who starts it (Windows would show no elevation
prompt; Wine runs everything as an administrator). An install for everyone into a folder outside
Program Files (/ALLUSERS /D=C:\tvportal) ends with 5 and changes nothing. For each way of
installing (per user, the
default; per machine with /ALLUSERS, over an emulation value found in place):
  1. the silent installer (/S) ends with 0 and installs exactly the portable zip's files plus
     uninstall.exe, a Start-menu entry, the Uninstall entry with its values and
     FEATURE_BROWSER_EMULATION tvportal.exe = 11001 under the same root;
  2. per user, a second silent install over the first changes none of that (it removes the
     first one with its own uninstaller and installs again);
  3. the Start-menu entry starts the installed tvportal.exe (`wine start` on the .lnk),
     which reads the directory from the server (its request log is the evidence) and shows its
     main window (the directory's notice board switched off, so that the main window is the
     only one and has the keyboard); while it runs, the installer and the uninstaller end with
     32 (sharing violation) and change nothing; then Esc closes it, and its process (known by
     its process id, as `wine start` returns at once) ends;
  4. the silent uninstaller (it copies itself to the temporary folder and returns at once: the
     test waits for the prefix's Wine session to end) and then a restart of the prefix (which
     deletes the uninstaller's temporary copy, as Windows does at its next start) leave the
     prefix's files and registry as they were before the install, but for what Wine itself
     changes at every start (WINE_OWN_CHANGES) and the empty folder of the uninstaller's copy
     (Wine's list of deletions at restart names that folder before the file in it).
Screenshots and the registry differences found are kept in the scratch folder."""

import os
import pwd
import re
import shutil
import signal
import subprocess
import sys
import time
import zipfile
from pathlib import Path

import harness
from harness import MAIN_TITLE, Failure, check

EMULATION_KEY = r"Software\Microsoft\Internet Explorer\Main\FeatureControl\FEATURE_BROWSER_EMULATION"
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\tvportal"
DISPLAY_NAME = "网络电视 Network TV portal"
SHARING_VIOLATION = 32  # the exit status of both while the portal runs
ACCESS_DENIED = 5  # the installer's, for an install for everyone outside Program Files
WINE_SECONDS = 60  # any one Wine program, the installer included
SESSION_END_SECONDS = 60  # the prefix's Wine session ending once its last program has
START_SECONDS = 60  # the portal's first start in the prefix, up to its directory request

# A few of the files both packages must hold (the rest: whatever the portable zip holds).
ESSENTIAL_FILES = ["tvportal.exe", "tvdir.exe", "assets/background.jpg", "assets/icons/tvportal.png",
                   "docs/tvdir.txt", "docs/directory-guide.txt", "docs/directory-guide.zh-CN.txt",
                   "docs/directory-sample.htm", "licenses/tvportal.txt"]

# Registry values Wine rewrites at every start of a prefix: (key pattern, value name pattern).
WINE_OWN_CHANGES = [
    # the display and input devices found
    (r"System\\CurrentControlSet\\(Control\\(Class|DeviceClasses)|Enum)\\.*", r".*"),
    (r"Software\\Wine\\.*", r".*"),
    (r"Software\\Microsoft\\Windows NT\\CurrentVersion", r"(InstallDate|InstallTime)"),
    # Wine's WinINet (the portal's HTTP client) writes the proxy switch, which Windows always has
    (r"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", r"ProxyEnable"),
]


class InstallerSession(harness.Session):
    """The harness's session, with the installer and the portable zip in place of the portal."""

    def __init__(self, name, description):
        extra = {}
        for option in ("--installer", "--zip"):
            at = sys.argv.index(option)
            extra[option] = Path(sys.argv[at + 1]).resolve()
            del sys.argv[at:at + 2]
        super().__init__(name, description)
        self.installer, self.zip = extra["--installer"], extra["--zip"]

    def __enter__(self):
        super().__enter__()
        for tool in ("wine", "wineserver"):
            if shutil.which(tool) is None:
                raise harness.Skip(f"{tool} is not installed")
        if not os.environ.get("WINE_TEST_RUN_DIR"):
            raise Failure("run under scripts/lib/wine-test --display --host")
        for package in (self.installer, self.zip):
            check(package.is_file(), f"no {package}: build the target windows_installer")
        self.prefix = Path(os.environ["WINEPREFIX"])
        self.drive = self.prefix / "drive_c"
        self.portal_pid = None
        self.user = pwd.getpwuid(os.getuid()).pw_name  # the name Wine gives the prefix's user
        os.environ["LANG"] = "C.UTF-8"  # as the portal's other runs have it: window titles in UTF-8
        return self

    def portal_running(self):
        return self.portal_pid is not None and running(self.portal_pid)

    def end_all(self):
        if self.portal_running():  # the portal this test started through its shortcut, by its pid
            os.kill(self.portal_pid, signal.SIGKILL)
        super().end_all()

    def wine(self, *arguments, seconds=WINE_SECONDS):
        """Runs a Wine program to its end; returns its exit status."""
        result = subprocess.run([shutil.which("timeout"), "--kill-after=5", str(seconds), "wine", *arguments],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
        if result.returncode in (124, 137):
            raise Failure(f"wine {' '.join(arguments)} did not end in {seconds} s: {result.stdout[-2000:]}")
        return result.returncode

    def wine_command_line(self, line):
        """Runs one Windows command line as written, through a batch file outside the prefix
        (`wine` would quote an argument with spaces, such as an uninstaller's _?=FOLDER, which
        must stand unquoted at the end); returns its exit status."""
        batch = Path(os.environ["WINE_TEST_RUN_DIR"]) / "command.bat"
        batch.write_bytes(f"@echo off\r\n{line}\r\nexit /b %ERRORLEVEL%\r\n".encode("ascii"))
        return self.wine("cmd", "/c", "Z:" + str(batch).replace("/", "\\"))

    def session_end(self):
        """Waits for every program of the prefix to end and Wine to write its registry files."""
        if subprocess.run(["timeout", str(SESSION_END_SECONDS), "wineserver", "-w"]).returncode != 0:
            raise Failure(f"the prefix's Wine session did not end in {SESSION_END_SECONDS} s")

    def unix_path(self, windows_path):
        check(windows_path[:3].upper() == "C:\\", f"{windows_path} is not on drive C")
        return self.drive.joinpath(*windows_path[3:].split("\\"))

    def snapshot(self):
        self.session_end()
        files = {str(p.relative_to(self.drive)) for p in self.drive.rglob("*")}
        return files, {"HKCU": read_registry(self.prefix / "user.reg"),
                       "HKLM": read_registry(self.prefix / "system.reg")}

    def set_emulation(self, root, value):
        status = self.wine("reg", "add", f"{root}\\{EMULATION_KEY}", "/v", "tvportal.exe", "/t", "REG_DWORD", "/d",
                           str(value), "/f")
        check(status == 0, f"reg add ended with {status}")


# ---------------------------------------------------------------------------------------------
# Wine's registry files


def unescape(text):
    """A string of a Wine .reg file: backslash escapes, \\xNNNN for non-ASCII characters."""
    return re.sub(r"\\(x[0-9a-fA-F]{1,4}|.)",
                  lambda m: chr(int(m.group(1)[1:], 16)) if m.group(1)[0] == "x" and len(m.group(1)) > 1
                  else {"n": "\n", "r": "\r", "t": "\t", "0": "\0"}.get(m.group(1), m.group(1)), text)


def read_registry(path):
    """{key: {value name: value}} of a Wine .reg file; strings and dwords decoded, others raw."""
    keys, current, pending = {}, None, ""
    for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
        if pending:
            line, pending = pending + line.strip(), ""
        if line.endswith("\\") and not line.endswith("\\\\"):
            pending = line[:-1]
            continue
        header = re.match(r"^\[(.*)\] \d+$", line)
        if header:
            current = keys.setdefault(unescape(header.group(1)), {})
            continue
        item = re.match(r'^(@|"(?:[^"\\]|\\.)*")=(.*)$', line)
        if current is None or not item:
            continue
        name = "" if item.group(1) == "@" else unescape(item.group(1)[1:-1])
        value = item.group(2)
        if value.startswith('"') and value.endswith('"'):
            value = unescape(value[1:-1])
        elif value.startswith("dword:"):
            value = int(value[6:], 16)
        current[name] = value
    return keys


def wine_own(key, name):
    return any(re.fullmatch(k, key, re.IGNORECASE) and re.fullmatch(n, name) for k, n in WINE_OWN_CHANGES)


def registry_changes(before, after):
    """Lines naming each key and value added, removed or changed, but for Wine's own."""
    changes = []
    for root in before:
        old, new = before[root], after[root]
        for key in sorted(set(old) | set(new)):
            if key not in new:
                if not wine_own(key, ""):
                    changes.append(f"{root}\\{key}: removed")
                continue
            if key not in old:
                if not wine_own(key, ""):
                    changes.append(f"{root}\\{key}: added with {new[key]}")
                continue
            for name in sorted(set(old[key]) | set(new[key])):
                if old[key].get(name) != new[key].get(name) and not wine_own(key, name):
                    changes.append(f"{root}\\{key} [{name!r}]: {old[key].get(name)!r} -> {new[key].get(name)!r}")
    return changes


# ---------------------------------------------------------------------------------------------
# The steps


def expected_install(session, scenario):
    """What one install must have made: the install folder (Windows path), the shortcut (this
    system's path), the files and folders below the prefix's drive, and the folders above them."""
    folder = scenario["folder"](session)
    shortcut = session.unix_path(scenario["start_menu"](session)) / f"{DISPLAY_NAME}.lnk"
    relative = session.unix_path(folder).relative_to(session.drive)
    with zipfile.ZipFile(session.zip) as packed:
        names = [n.split("/", 1)[1].rstrip("/") for n in packed.namelist() if "/" in n.rstrip("/")]
    missing = [name for name in ESSENTIAL_FILES if name not in names]
    check(not missing, f"the portable zip lacks {missing}")
    files = {str(relative.joinpath(*name.split("/"))) for name in names} | {str(relative / "uninstall.exe")}
    parents = {str(parent) for name in files for parent in Path(name).parents if parent != Path(".")}
    return folder, shortcut, files | {str(shortcut.relative_to(session.drive))}, parents


def check_installed(session, scenario, baseline):
    folder, shortcut, expected_files, folders = expected_install(session, scenario)
    files, registry = session.snapshot()
    made = files - baseline[0]
    check(made - folders == expected_files - folders,
          f"files made by the install differ from the portable zip's: "
          f"missing {sorted(expected_files - made)[:10]}, unexpected {sorted(made - expected_files - folders)[:10]}")
    root = registry[scenario["root"]]
    entry = root.get(UNINSTALL_KEY)
    check(entry is not None, f"no {scenario['root']}\\{UNINSTALL_KEY}")
    uninstaller = f"{folder}\\uninstall.exe"
    expected = {"DisplayName": DISPLAY_NAME, "DisplayIcon": f"{folder}\\tvportal.exe,0",
                "UninstallString": f'"{uninstaller}"', "QuietUninstallString": f'"{uninstaller}" /S',
                "DisplayVersion": scenario["version"], "Publisher": "Network TV portal developers",
                "InstallLocation": folder, "NoModify": 1, "NoRepair": 1}
    for name, value in expected.items():
        check(entry.get(name) == value, f"Uninstall entry {name} is {entry.get(name)!r}, expected {value!r}")
    installed_kib = sum(p.stat().st_size for p in session.unix_path(folder).rglob("*") if p.is_file()) // 1024
    check(abs(entry.get("EstimatedSize", -100) - installed_kib) <= 64,
          f"EstimatedSize is {entry.get('EstimatedSize')} KiB, the folder holds {installed_kib} KiB")
    emulation = root.get(EMULATION_KEY, {}).get("tvportal.exe")
    check(emulation == 11001, f"{scenario['root']}\\{EMULATION_KEY} tvportal.exe is {emulation!r}, expected 11001")
    other = "HKLM" if scenario["root"] == "HKCU" else "HKCU"
    check(UNINSTALL_KEY not in registry[other], f"an Uninstall entry under {other} too")
    return shortcut, (files, registry)


def start_from_shortcut(session, shortcut, folder, label):
    """Starts the portal through its Start-menu entry; returns the installed portal's process id."""
    values = harness.demo_values(session.source)
    values.update({"智能识别": "0", "解除封印": "0"})  # the main window alone: it has the keyboard
    session.serve(values, seconds=120)
    output = open(session.out / "portal.out", "w")
    # `start` asks the shell to open the shortcut and returns: the portal is then known by its pid.
    session.launcher = session._start("start", [shutil.which("timeout"), "--kill-after=5", "60", "wine", "start",
                                                "/unix", str(shortcut)], stdout=output, stderr=subprocess.STDOUT)
    session.wait_request("/directory.htm", START_SECONDS)
    pid = harness.wait_for(lambda: installed_portal_pid(session, folder), 10, f"a tvportal.exe of {folder} running")
    session.portal_pid = pid
    session.main = harness.wait_for(lambda: session.window(MAIN_TITLE), 20, "the main window")
    time.sleep(2.0)
    screen = session.screenshot(f"{label}-portal")
    left, top, width, height = session.geometry(session.main)
    subprocess.run(["convert", str(screen), "-crop", f"{width}x{height}+{left}+{top}", "+repage",
                    str(session.out / "screenshots" / f"{label}-portal-window.png")], check=True, timeout=20)
    return pid


def installed_portal_pid(session, folder):
    """The process id of the prefix's tvportal.exe started from the install folder, if one runs."""
    program = f"{folder}\\tvportal.exe".lower()
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            command = (entry / "cmdline").read_bytes().split(b"\0")[0].decode(errors="replace")
            environment = (entry / "environ").read_bytes().split(b"\0")
        except OSError:
            continue
        if command.lower() == program and f"WINEPREFIX={session.prefix}".encode() in environment:
            return int(entry.name)
    return None


def running(pid):
    """True while the process exists and has not ended (a zombie has)."""
    try:
        return Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def refused_while_running(session, scenario, folder):
    """The installer and the uninstaller leave a running portal's folder alone and say so."""
    def listing():
        return sorted((str(p), p.stat().st_size, p.stat().st_mtime_ns)
                      for p in session.unix_path(folder).rglob("*") if p.is_file())
    before = listing()
    status = session.wine(str(session.installer), *scenario["arguments"])
    check(status == SHARING_VIOLATION, f"the installer ended with {status} while the portal ran")
    # Run in place (_?=), so that its exit status is its own and not that of its starter.
    status = session.wine_command_line(f'"{folder}\\uninstall.exe" /S _?={folder}')
    check(status == SHARING_VIOLATION, f"the uninstaller ended with {status} while the portal ran")
    check(listing() == before, "the install folder changed while the portal ran")


def end_portal(session, pid):
    session.focus(session.main)
    session.keys("Escape")
    harness.wait_for(lambda: not running(pid), 20, "the portal to end after Esc", interval=0.2)
    session.portal_pid = None
    session.end(session.launcher)
    session.end(session.server)
    session.server = None


def uninstaller_copy_folder(session, relative):
    """True for the emptied folder the uninstaller ran its copy from (Temp\\~nsuN.tmp)."""
    path = session.drive / relative
    return (re.fullmatch(r"users/[^/]+/Temp/~nsu\w*\.tmp", relative) is not None and path.is_dir()
            and not any(path.iterdir()))


def uninstall(session, folder):
    status = session.wine(f"{folder}\\uninstall.exe", "/S")
    check(status == 0, f"the uninstaller ended with {status}")
    # It has copied itself to the temporary folder and runs from there: its end is the session's.
    session.session_end()
    check(not session.unix_path(folder).exists(), f"{folder} is still there after the uninstall")
    # The temporary copy is deleted at the next start of the system, as Windows does.
    status = session.wine("wineboot", "--restart")
    check(status == 0, f"wineboot --restart ended with {status}")


SCENARIOS = [
    {"name": "per user", "arguments": ["/S"], "root": "HKCU", "emulation_before": None,
     "folder": lambda s: f"C:\\users\\{s.user}\\AppData\\Local\\Programs\\tvportal",
     "start_menu": lambda s: f"C:\\users\\{s.user}\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs",
     "again": True, "launch": True},
    {"name": "per machine", "arguments": ["/S", "/ALLUSERS"], "root": "HKLM", "emulation_before": 7000,
     "folder": lambda s: "C:\\Program Files\\tvportal",
     "start_menu": lambda s: "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs",
     "again": False, "launch": True},
]


def body(session):
    version = re.search(r"tvportal-setup-(.+)\.exe$", session.installer.name).group(1)
    # Wine runs everything with administrator rights, so what Windows would ask for is read from the
    # installer's manifest: to run as the user who starts it, with no elevation prompt.
    check(b'requestedExecutionLevel level="asInvoker"' in session.installer.read_bytes(),
          "the installer's manifest does not ask to run as the invoking user (no elevation)")
    check(session.wine("cmd", "/c", "exit") == 0, "Wine does not start in the prefix")
    # An install for everyone goes inside Program Files only (elsewhere its folder would be open to
    # every user while administrators run what is in it): refused, leaving nothing behind.
    for folder in ["C:\\tvportal", "C:\\Program Files\\..\\tvportal"]:
        before = session.snapshot()
        # /D= stands unquoted at the end, spaces and all: `wine` would quote it.
        installer = "Z:" + str(session.installer).replace("/", "\\")
        status = session.wine_command_line(f'"{installer}" /S /ALLUSERS /D={folder}')
        check(status == ACCESS_DENIED, f"an install for everyone into {folder} ended with {status}")
        after = session.snapshot()
        check(after[0] == before[0], f"the refused install left files: {sorted(after[0] ^ before[0])[:10]}")
        changes = registry_changes(before[1], after[1])
        check(not changes, "the refused install changed the registry:\n  " + "\n  ".join(changes[:20]))
    for scenario in SCENARIOS:
        scenario["version"] = version
        print(f"-- installing {scenario['name']}")
        if scenario["emulation_before"] is not None:
            session.set_emulation(scenario["root"], scenario["emulation_before"])
        before = session.snapshot()
        status = session.wine(str(session.installer), *scenario["arguments"])
        check(status == 0, f"the installer ({scenario['name']}) ended with {status}")
        shortcut, installed = check_installed(session, scenario, before)
        folder = scenario["folder"](session)
        if scenario["again"]:
            status = session.wine(str(session.installer), *scenario["arguments"])
            check(status == 0, f"the second install ({scenario['name']}) ended with {status}")
            _, again = check_installed(session, scenario, before)
            check(again[0] == installed[0], f"a second install changed the files: {sorted(again[0] ^ installed[0])}")
            changes = [c for c in registry_changes(installed[1], again[1]) if "EstimatedSize" not in c]
            check(not changes, "a second install changed the registry:\n  " + "\n  ".join(changes))
        if scenario["launch"]:
            pid = start_from_shortcut(session, shortcut, folder, scenario["name"].replace(" ", "-"))
            refused_while_running(session, scenario, folder)
            end_portal(session, pid)
        uninstall(session, folder)
        after = session.snapshot()
        left = sorted(f for f in after[0] - before[0] if not uninstaller_copy_folder(session, f))
        gone = sorted(before[0] - after[0])
        check(not left and not gone, f"after the uninstall ({scenario['name']}) files left: {left[:10]}; "
                                     f"files gone: {gone[:10]}")
        changes = registry_changes(before[1], after[1])
        (session.out / f"registry-{scenario['name'].replace(' ', '-')}.txt").write_text("\n".join(changes) + "\n")
        check(not changes, f"after the uninstall ({scenario['name']}) the registry differs:\n  " +
              "\n  ".join(changes[:20]))
        if scenario["emulation_before"] is not None:
            found = after[1][scenario["root"]].get(EMULATION_KEY, {}).get("tvportal.exe")
            check(found == scenario["emulation_before"], f"the emulation value found in place is now {found!r}")


if __name__ == "__main__":
    def in_session():
        with InstallerSession("windows-installer", __doc__) as session:
            body(session)

    harness.exit_on_skip_or_failure(in_session)
    print("windows-installer: passed")
    sys.exit(0)
