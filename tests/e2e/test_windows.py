#!/usr/bin/env python3
"""The Windows portal, end to end: tvportal.exe under Wine on a private Xvfb (1024 x 768), in a
throwaway prefix (scripts/lib/wine-test --display: its browser a recording stub, the Chinese font
families mapped to an installed CJK font), against the loopback sample server.

  1. Both directory switches on: start-up reads the directory three times; the main window, the
     notice board and the remote-control bar stand where their placement rules put them (the bar
     below the main window); the notice board counts down; the title label drags the main window.
  2. (The notice board's switch alone, from here to 4.) The notice board's heading shows its
     balloon tip under the pointer. The channel popup ("↓更多↑") opens at the pointer and an item chosen with the keyboard plays
     its channel (the cover goes; the browser, the WebBrowser control, which Wine fills white, shows); the
     "频道选择" menu's "作者" hands its chat link to the shell once (which has no program for it).
  3. The tools view ("〓变形〓"), the picker ("幸运开始" fills the seven boxes with one digit
     each) and a launcher ("数学计算" starts calc.exe, a recording stub in the prefix's system folder, once).
  4. The notice board closes when its count reaches 0 (some 100 s after it opened).
  5. (Run before 2.) A read the server stalls: the window keeps being drawn meanwhile, and "〓变形〓" then "数学计算"
     clicked during the read are handled after it, in order, once each.
Screenshots of every step are kept in the scratch folder."""

import argparse
import shutil
import subprocess
import sys
import time
from pathlib import Path

import harness
from harness import MAIN_TITLE, NOTICE_TITLE, REMOTE_TITLE, check, control_centre, popup_open

MORE = control_centre("按钮17")  # "↓更多↑"
EXTRAS_LABEL = control_centre("透明标签2")  # "频道选择", opens the extras menu
TRANSFORM = control_centre("按钮18")  # "〓变形〓"
CALCULATOR = control_centre("按钮19")  # "数学计算"
HIDE_PICTURE = control_centre("按钮27")  # "财富软件"
LUCKY = control_centre("按钮31")  # " 幸    运     开    始 "
DIGIT_BOXES = [control_centre(f"编辑框{number}") for number in range(4, 11)]
PLAYER_AREA = (60, 60, 380, 300)  # inside the browser, clear of the title label
COUNT = (8, 180, 36, 18)
HEADING = control_centre("透明标签1", "notice_board")  # "智 能 公 告"
TITLE_LABEL = control_centre("标签1")  # a label, so it drags the window
DRAG = (40, 30)  # the notice board's count, around its digits

EXPECTED_PLACES = {
    MAIN_TITLE: (176, 174, 671, 420),  # centred
    NOTICE_TITLE: (871, 506, 150, 220),  # screen width - 153, screen height - 262
    REMOTE_TITLE: (176, 600, 672, 125),  # screen width - 848, screen height - 168: below the main window
}
EXTRAS = ["关闭", "最小", "作者"]
CHAT_LINK = "tencent://message/?uin=100001"
HOLD_S = 8
# Wine's first start in a fresh prefix copy takes a few seconds more than the portal itself.
START_SECONDS = 60
TOOL_STUB_NAMES = ["calc.exe", "notepad.exe", "mspaint.exe", "osk.exe", "charmap.exe", "sndrec32.exe",
                   "soundrecorder.exe", "winchat.exe", "msconfig.exe", "msinfo32.exe", "dxdiag.exe"]


class WindowsSession(harness.Session):
    """The harness's session, with the portal started under Wine from a folder of its own that
    holds tvportal.exe and its assets; the tool stubs go into the prefix's system folder."""

    def __init__(self, name, description):
        tool_stub = None
        if "--tool-stub" in sys.argv:
            at = sys.argv.index("--tool-stub")
            tool_stub = sys.argv[at + 1]
            del sys.argv[at:at + 2]
        super().__init__(name, description)
        self.tool_stub = Path(tool_stub).resolve() if tool_stub else None

    def __enter__(self):
        super().__enter__()
        if shutil.which("wine") is None or shutil.which("wineserver") is None:
            raise harness.Skip("Wine is not installed")
        if self.tool_stub is None or not self.tool_stub.is_file():
            raise harness.Failure("no tool stub (--tool-stub)")
        self.bin = self.out / "bin"
        self.bin.mkdir()
        shutil.copy2(self.portal_program, self.bin / "tvportal.exe")
        shutil.copytree(self.portal_program.parent / "assets", self.bin / "assets")
        # The WebView2 loader, as the build puts it beside the program (Wine has no runtime for it).
        loader = self.portal_program.parent / "WebView2Loader.dll"
        if loader.is_file():
            shutil.copy2(loader, self.bin / loader.name)
        # The portal starts tools from the system folder only: the stubs go there (wine-test puts
        # them into the prefix's C:\windows\system32).
        self.system_tools = self.out / "system-tools"
        self.system_tools.mkdir()
        for name in TOOL_STUB_NAMES:
            shutil.copy2(self.tool_stub, self.system_tools / name)
        return self

    def start_windows_portal(self):
        self.runs += 1
        output = open(self.out / f"portal-{self.runs}.out", "w")
        env = self.portal_env()
        env.update({"PATH": "/usr/local/bin:/usr/bin:/bin", "TV_SANDBOX": "1",
                    "TV_TOOLS_RECORD_W": "Z:" + str(self.tools_file).replace("/", "\\"),
                    "TV_WINE_SYSTEM_TOOLS": str(self.system_tools),
                    "TV_WINE_LINKS_OUT": str(self.links_file)})
        command = [shutil.which("timeout"), "--kill-after=5", "150", str(self.source / "scripts/lib/wine-test"),
                   "--display", str(self.bin / "tvportal.exe")]
        self.portal = self._start("portal", command, cwd=self.out / "home", env=env, stdout=output,
                                  stderr=subprocess.STDOUT)
        self.wait_request("/directory.htm", START_SECONDS)
        self.main = harness.wait_for(lambda: self.window(MAIN_TITLE), 20, "the main window")
        return self.portal

    def end_portal(self):
        self.end(self.portal, seconds=15)
        self.portal = None


def read_clipboard():
    """The text of the CLIPBOARD selection, read with GTK's Python bindings; None without them."""
    program = ("import gi, sys\n"
               "gi.require_version('Gdk', '3.0')\n"
               "gi.require_version('Gtk', '3.0')\n"
               "from gi.repository import Gdk, Gtk\n"
               "text = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_text()\n"
               "sys.stdout.write(text or '')\n")
    try:
        result = subprocess.run(["/usr/bin/python3", "-c", program], capture_output=True, text=True, timeout=15)
    except subprocess.TimeoutExpired:
        return ""  # the selection's owner (Wine) did not answer in time: the caller copies again
    return result.stdout if result.returncode == 0 else None



def choose_from_popup(session, index, label):
    harness.wait_for(popup_open, 10, f"the {label} popup")
    time.sleep(0.5)
    session.screenshot(f"windows-popup-{label}")
    session.keys(*(["Down"] * (index + 1)), "Return", delay_ms=60)
    harness.wait_for(lambda: not popup_open(), 10, f"the {label} popup to close")


def three_windows(session):
    values = harness.demo_values(session.source)
    values.update({"智能识别": "1", "解除封印": "1"})
    session.serve(values, seconds=200)
    session.start_windows_portal()
    harness.wait_for(lambda: session.request_count("/directory.htm") >= 3, 30, "the three directory reads")
    time.sleep(2)
    check(session.request_count("/directory.htm") == 3, f"directory requests: {session.requests()}")
    windows = {}
    for title, expected in EXPECTED_PLACES.items():
        windows[title] = harness.wait_for(lambda: session.window(title), 15, f"the window {title}")
        harness.wait_for(lambda: session.geometry(windows[title]) == expected, 10,
                         f"{title} at {expected} (it is at {session.geometry(windows[title])})")
    time.sleep(1.0)
    session.screenshot("windows-1-three-windows")

    # The count of the notice board changes every second.
    count = session.screen_rect(windows[NOTICE_TITLE], COUNT)
    before = session.region_signature(*count)
    time.sleep(2.2)
    check(session.region_signature(*count) != before, "the notice board's count did not change in 2 s")

    # The title label (uncovered by the enlarged browser) drags the main window.
    placed = session.geometry(session.main)
    harness.drag(session, session.main, TITLE_LABEL, DRAG)
    moved = (placed[0] + DRAG[0], placed[1] + DRAG[1], placed[2], placed[3])
    harness.wait_for(lambda: session.geometry(session.main) == moved, 5,
                     f"the window to follow the title label to {moved} (it is at {session.geometry(session.main)})")
    session.end_portal()


def popups(session):
    values = harness.demo_values(session.source)
    values.update({"智能识别": "1", "解除封印": "0"})  # the notice board, no full-window mode
    session.serve(values, seconds=200)
    session.start_windows_portal()
    notice = harness.wait_for(lambda: session.window(NOTICE_TITLE), 20, "the notice board")
    opened = time.monotonic()
    time.sleep(1.0)
    session.screenshot("windows-2-tv-view")

    # The notice board's heading has a balloon tip ("官方网站") while the pointer rests on it.
    left, top, _, _ = session.geometry(notice)
    session.move_pointer(left + HEADING[0], top + HEADING[1])
    harness.wait_for(popup_open, 10, "the heading's balloon tip")
    session.screenshot("windows-tip")
    session.move_pointer(2, 2)
    harness.wait_for(lambda: not popup_open(), 10, "the balloon tip to go")
    player = session.screen_rect(session.main, PLAYER_AREA)
    session.press(session.main, *MORE)
    choose_from_popup(session, 0, "channels")
    white = harness.wait_for(lambda: session.share_of_colour(player, (255, 255, 255)) > 0.9, 10,
                             "the browser to be uncovered by the chosen channel")
    check(white, "the cover stayed over the browser")

    session.press(session.main, *EXTRAS_LABEL)
    choose_from_popup(session, EXTRAS.index("作者"), "extras")
    # 作者 asks the shell to open its chat link, which no program of the prefix handles: the
    # shell's refusal is the portal's one diagnostics line for it.
    output = session.out / f"portal-{session.runs}.out"
    harness.wait_for(lambda: CHAT_LINK in output.read_text(errors="replace"), 20,
                     "the shell's answer for the link of 作者")
    time.sleep(1.0)
    check(output.read_text(errors="replace").count(CHAT_LINK) == 1, "作者 asked for its link more than once")
    check(not session.links(), f"links reached the browser: {session.links()}")
    return notice, opened


def tools(session):
    session.tools_file.write_text("")
    area = session.screen_rect(session.main, (0, 0, 504, 420))
    before = session.region_signature(*area)
    session.press(session.main, *TRANSFORM)
    time.sleep(1.0)
    changed = session.changed_fraction(before, session.region_signature(*area))
    check(changed > 0.5, f"the browser area hardly changed after 〓变形〓 ({changed:.0%})")
    session.screenshot("windows-3-tools-view")

    # "财富软件" hides the animated picture box, which lies over the picker.
    session.press(session.main, *HIDE_PICTURE)
    session.press(session.main, *LUCKY)
    time.sleep(0.5)
    session.screenshot("windows-4-picker")
    digits = []
    for box in DIGIT_BOXES:
        for _ in range(3):  # a copy that Wine's clipboard did not answer is made again
            session.press(session.main, *box)
            session.keys("End", "shift+Home", "ctrl+c")  # the classic edit box has no Ctrl+A
            time.sleep(0.3)
            text = read_clipboard()
            if text != "":
                break
        if text is None:
            print("no GTK bindings: the picker's digits are not read back")
            break
        digits.append(text)
    if digits:
        check(len(digits) == 7 and all(len(d) == 1 and d.isdigit() for d in digits),
              f"the seven boxes after 幸运开始 hold {digits}")

    session.press(session.main, *CALCULATOR)
    harness.wait_for(session.tools, 20, "the calculator stub to start")
    time.sleep(2.0)
    check(session.tools() == ["calc.exe"], f"started {session.tools()}, expected calc.exe once")


def stalled_read(session):
    values = harness.demo_values(session.source)
    values.update({"智能识别": "0", "解除封印": "0"})
    session.tools_file.write_text("")
    session.serve(values, hold_directory=HOLD_S, seconds=120)
    session.start_windows_portal()  # returns once the read was asked for and the window is up
    started = time.monotonic()
    session.focus(session.main)
    # The window is drawn while the read waits: its channel buttons and clock face are there.
    time.sleep(1.0)
    shot = session.screenshot("windows-5-during-read")
    panel = session.screen_rect(session.main, (504, 40, 167, 240))
    blank = session.share_of_colour(panel, (0, 0, 0))
    check(blank < 0.5, f"{blank:.0%} of the channel panel is black during the read: the window is not drawn ({shot})")
    session.press(session.main, *TRANSFORM)
    session.press(session.main, *CALCULATOR)
    check(time.monotonic() - started < HOLD_S - 1, "the clicks took longer than the read is held")
    time.sleep(1.0)
    check(not session.tools(), f"a click was handled during the read: {session.tools()}")
    time.sleep(max(0.0, HOLD_S - (time.monotonic() - started)) + 3.0)
    harness.wait_for(session.tools, 15, "the held clicks to start the calculator after the read")
    time.sleep(2.0)
    check(session.tools() == ["calc.exe"], f"after the read: {session.tools()}, expected calc.exe once")
    session.screenshot("windows-6-after-read")



def body(session):
    three_windows(session)
    session.end(session.server)
    session.server = None
    stalled_read(session)
    session.end_portal()
    notice, opened = popups(session)
    tools(session)
    # The notice board counts from its caption (100) down to 0, one a second, then closes.
    harness.wait_for(lambda: session.geometry(notice) is None or not session.window(NOTICE_TITLE),
                     max(5, 110 - (time.monotonic() - opened)), "the notice board to close at the end of its count")
    check(session.window(MAIN_TITLE) is not None, "the main window went with the notice board")


if __name__ == "__main__":
    def in_session():
        with WindowsSession("windows", __doc__) as session:
            body(session)

    harness.exit_on_skip_or_failure(in_session)
    print("windows: passed")
    sys.exit(0)
