#!/usr/bin/env python3
"""Input goes where the user meant it, on the real window, read back through AT-SPI:
  - a drag of the window by its title label, made and finished during the read, is not replayed
    as a drag after it (the window stays where it is while the pointer moves on);
  - clicks and keys made while the start-up read waits on a slow server are handled after it, in
    order, each on what lies under it (or has the focus) when it is handled: "〓变形〓" then
    "回到电视" ends in the TV view; "〓变形〓", "财富软件", a click in the hour field and "9", in the
    minute field and "59", in the first digit box and "5" leave the fields holding what was typed
    and the picture box hidden (the tools panel those clicks land on is built by the first one);
  - Tab from the first focus reaches a channel button; one forward cycle visits every control that
    takes the focus once, in the window definition's order (every channel button, CCTV-8
    included), and comes back to where it started; Shift+Tab goes the other way.
Screenshots of the window after each replay are kept in the scratch folder."""

import re
import time

import harness
import test_accessibility as a11y
from harness import MAIN_TITLE, check

HOLD_S = 6

# Window-relative centres of the controls the test uses, from the definition.
TOOLS_VIEW = harness.control_centre("按钮18")  # 〓变形〓
TV_VIEW = harness.control_centre("按钮28")  # 回到电视
HIDE_PICTURE = harness.control_centre("按钮27")  # 财富软件
HOUR = harness.control_centre("编辑框1")
MINUTE = harness.control_centre("编辑框2")
FIRST_DIGIT = harness.control_centre("编辑框4")
TITLE = harness.control_centre("标签1")  # which drags the window
PLAYER_AREA = (60, 60, 380, 300)  # inside the browser's 504 x 420, clear of the title label

# The focus cycle of the main window, as its definition lists the controls that take the focus
# (the hidden address separator is not in it). None stands for the browser, which has loaded
# nothing: its place in the cycle is where none of the window's own controls has the focus.
CHANNELS = [f"CCTV-{n}" for n in range(1, 13)] + ["CCTV-新闻", "CCTV-少儿", "CCTV-音乐", "信息通道"]
FOCUS_CYCLE = [None, *CHANNELS, "↓更多↑", "〓变形〓", re.compile("^关机日期"), "关机时刻：时", "关机时刻：分",
               "关机时刻：秒", *[f"选号第{digit}位" for digit in "一二三四五六七"], "幸 运 开 始", "控制面板",
               "矩阵系统", "数学计算", "网络信使", "屏幕键盘", "启动管理", "电脑诊断", "画图工具", "录音设备",
               "特殊字符", "财富软件", "回到电视"]


def start(session, hold):
    # Both switches off: the start-up read is the only one, and the main window the only window.
    values = harness.demo_values(session.source)
    values.update({"智能识别": "0", "解除封印": "0"})
    session.serve(values, hold_directory=hold)
    session.start_portal()
    started = time.monotonic()  # the read was asked for before this
    session.focus(session.main)
    return started


def within_hold(started, what):
    spent = time.monotonic() - started
    check(spent < HOLD_S - 0.5, f"{what} took {spent:.1f} s, longer than the read is held ({HOLD_S} s)")


def wait_read_over(session, started):
    time.sleep(max(0.0, HOLD_S - (time.monotonic() - started)) + 2.0)
    check(session.portal_running(), "the portal ended")


def main_window(pyatspi, session):
    app = a11y.portal_application(pyatspi, session)

    def find():
        for i in range(app.childCount):
            child = app.getChildAtIndex(i)
            if child is not None and child.name == MAIN_TITLE:
                return child
        return None

    return harness.wait_for(find, 10, "the main window on the accessibility bus")


def controls(window):
    """(role, squeezed name, accessible) of every push button and text of a window."""
    found = []

    def walk(node, depth):
        role = node.getRoleName()
        if role in ("push button", "text"):
            found.append((role, a11y.squeeze(node.name), node))
        if depth < 30 and role != "document web":
            for i in range(node.childCount):
                child = node.getChildAtIndex(i)
                if child is not None:
                    walk(child, depth + 1)

    walk(window, 0)
    return found


def text_of(window, name):
    nodes = [node for role, n, node in controls(window) if role == "text" and n == name]
    check(len(nodes) == 1, f"{len(nodes)} text fields named {name!r}")
    text = nodes[0].queryText()
    return text.getText(0, text.characterCount)


def drag_title(session, by):
    """Presses the title label, moves the pointer by `by` pixels and lets go."""
    left, top, _, _ = session.geometry(session.main)
    x, y = left + TITLE[0], top + TITLE[1]
    session.move_pointer(x, y)
    session.xdotool("mousedown", 1)
    for step in range(1, 5):
        session.xdotool("mousemove", x + by * step // 4, y + by * step // 4)
        time.sleep(0.05)
    session.xdotool("mouseup", 1)
    time.sleep(0.2)


def swap_during_read(session):
    started = start(session, HOLD_S)
    placed = session.geometry(session.main)
    drag_title(session, 60)  # a drag the user has finished long before the read ends
    session.press(session.main, *TOOLS_VIEW)
    session.press(session.main, *TV_VIEW)
    within_hold(started, "the two clicks")
    wait_read_over(session, started)
    # The pointer wanders after the read: a drag begun by the replayed press would follow it.
    for dx in (150, -120, 90):
        session.move_pointer(placed[0] + 300 + dx, placed[1] + 200 + dx // 3)
        time.sleep(0.1)
    session.screenshot("input-1-swap-after-read")
    moved = session.geometry(session.main)
    check(moved[:2] == placed[:2], f"the window moved from {placed[:2]} to {moved[:2]} after the read: the press on "
                                   "the title label made during it was replayed as a drag")
    white = session.share_of_colour(session.screen_rect(session.main, PLAYER_AREA), (255, 255, 255))
    check(white > 0.9, f"after 〓变形〓 and 回到电视 the player area is {white:.0%} white: not the TV view's empty "
                       "browser (the second click was lost)")


def typing_during_read(session, pyatspi):
    started = start(session, HOLD_S)
    session.press(session.main, *TOOLS_VIEW)
    session.press(session.main, *HIDE_PICTURE)
    session.press(session.main, *HOUR)
    session.keys("ctrl+a")
    session.type_text("9")
    session.press(session.main, *MINUTE)
    session.keys("ctrl+a")
    session.type_text("59")
    session.press(session.main, *FIRST_DIGIT)
    session.type_text("5")
    within_hold(started, "the clicks and keys")
    wait_read_over(session, started)
    session.screenshot("input-2-typed-after-read")
    window = main_window(pyatspi, session)
    for name, typed in (("关机时刻：时", "9"), ("关机时刻：分", "59"), ("选号第一位", "5")):
        held = text_of(window, name)
        check(held == typed, f"{name} holds {held!r} after the read; {typed!r} was typed into it during the read")
    pictures = [n for n in window_nodes(window) if n.getRoleName() == "image"]
    check(pictures, "no picture box in the main window's tree")
    check(not pictures[0].getState().contains(pyatspi.STATE_SHOWING),
          "the picture box is still shown: the click on 财富软件 made during the read was lost")


def window_nodes(window, depth=0):
    yield window
    if depth < 30 and window.getRoleName() != "document web":
        for i in range(window.childCount):
            child = window.getChildAtIndex(i)
            if child is not None:
                yield from window_nodes(child, depth + 1)


def focused(pyatspi, candidates):
    """The name of the window's control that has the focus, or None when none of them has it."""
    names = [name for _, name, node in candidates if node.getState().contains(pyatspi.STATE_FOCUSED)]
    check(len(names) <= 1, f"several controls claim the focus: {names}")
    return names[0] if names else None


def same(expected, name):
    if isinstance(expected, re.Pattern):
        return name is not None and expected.search(name) is not None
    return expected == name


def tab_cycle(session, pyatspi):
    start(session, 0)
    window = main_window(pyatspi, session)
    time.sleep(1.0)
    candidates = controls(window)
    seen = [focused(pyatspi, candidates)]
    for _ in range(len(FOCUS_CYCLE)):
        session.keys("Tab")
        time.sleep(0.15)
        seen.append(focused(pyatspi, candidates))
    print("forward:", seen)
    check(seen[0] is None, f"the first focus is on {seen[0]!r}, not on the browser (first in the definition)")
    check(seen[1] == CHANNELS[0], f"Tab from the first focus reached {seen[1]!r}, not CCTV-1")
    for step, (expected, name) in enumerate(zip(FOCUS_CYCLE + [FOCUS_CYCLE[0]], seen)):
        check(same(expected, name), f"Tab #{step} reached {name!r} where the definition's order has {expected!r}")
    for channel in CHANNELS:
        check(seen.count(channel) == 1, f"{channel} was reached {seen.count(channel)} times in one cycle")
    session.keys("shift+Tab")
    time.sleep(0.15)
    back = focused(pyatspi, candidates)
    check(back == FOCUS_CYCLE[-1], f"Shift+Tab from the browser reached {back!r}, not {FOCUS_CYCLE[-1]!r}")
    session.screenshot("input-3-after-tab-cycle")


LINKS_PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>links</title></head>
<body style="background:#204060"><a href="#one">one</a> <a href="#two">two</a></body></html>
"""


def tab_through_page(session, pyatspi):
    """A page with two links: Tab from the browser visits them, then leaves for CCTV-1."""
    media = session.out / "media"
    media.mkdir(exist_ok=True)
    (media / "links.html").write_text(LINKS_PAGE, encoding="utf-8")
    values = harness.demo_values(session.source)
    values.update({"智能识别": "0", "解除封印": "0", "央视综合": f"{harness.ORIGIN}/media/links.html?"})
    session.serve(values, media=media)
    session.start_portal()
    session.focus(session.main)
    window = main_window(pyatspi, session)
    candidates = controls(window)
    session.press(session.main, *harness.control_centre("按钮1"))  # CCTV-1 plays the page
    session.wait_request(harness.player_path(values, "央视综合"), 15)
    time.sleep(2.0)
    session.press(session.main, 300, 300)  # into the page: the browser has the focus
    check(focused(pyatspi, candidates) is None, "a click on the page left the focus on a control")
    seen = []
    for _ in range(4):
        session.keys("Tab")
        time.sleep(0.3)
        seen.append(focused(pyatspi, candidates))
    print("through the page:", seen)
    check(CHANNELS[0] in seen, f"Tab never left the page for CCTV-1: {seen}")
    check(seen.index(CHANNELS[0]) == 2, f"Tab left the page after {seen.index(CHANNELS[0])} presses; the page has "
                                         f"two links: {seen}")


def body(session):
    address = a11y.start_session_bus(session)
    pyatspi = a11y.connect_atspi(address)
    session.extra_env.update({"DBUS_SESSION_BUS_ADDRESS": address, "NO_AT_BRIDGE": None})
    swap_during_read(session)
    typing_during_read(session, pyatspi)
    tab_cycle(session, pyatspi)
    tab_through_page(session, pyatspi)


if __name__ == "__main__":
    harness.run(body, "input", __doc__)
