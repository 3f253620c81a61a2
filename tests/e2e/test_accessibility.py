#!/usr/bin/env python3
"""Accessibility, end to end: the portal runs with the accessibility bus (AT-SPI) on a private
session bus, with both directory switches on so that all three windows are open; the test walks
the portal's tree as a screen reader sees it and checks, from what the windows show:
  - each window by its title, and every control in it by role and name (the painted labels by
    their captions, the edit boxes and the date box by what they hold, the picture by what it
    shows), with no nameless control anywhere in our part of the tree;
  - that the clock's name, the calendar's and the notice board's countdown follow their captions
    (the clock's name changes between two ticks);
  - that the labels which act on a press offer an action, and that the credit label's action
    opens its link as a press does (the link recorder sees it);
  - that the web page in the browser is reachable in the tree, with its title and its text.
The tree as seen is written to accessibility-tree.txt in the scratch folder."""

import os
import re
import shutil
import subprocess
import time

import harness
from harness import MAIN_TITLE, NOTICE_TITLE, REMOTE_TITLE, check

PAGE_NAME = "a11y-page.html"
PAGE_TITLE = "无障碍测试页"
PAGE_HEADING = "网页内容可以读到"
PAGE = f"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{PAGE_TITLE}</title></head>
<body style="background: #123a6b; color: #fff"><h1>{PAGE_HEADING}</h1><p>第二段文字。</p></body></html>
"""

ANY_TIME = re.compile(r"^\d{1,2}:\d{2}:\d{2}$")
NUMBER = re.compile(r"^\d+$")

# What each window shows, as (role, name or pattern, description or None, has a press action).
# Roles are AT-SPI role names. Edit boxes, the date box, the picture and the cover have no text of
# their own on screen: they are named by what they hold or show.
MAIN_CONTROLS = [
    ("label", "岚泽·多功能网络电视 V 8.7s", None, False),
    ("label", "频道选择", None, True),
    *[("push button", f"CCTV-{n}", None, False) for n in range(1, 13)],
    ("push button", "CCTV-新闻", None, False),
    ("push button", "CCTV-少儿", None, False),
    ("push button", "CCTV-音乐", None, False),
    ("push button", "信息通道", None, False),
    ("push button", "↓更多↑", None, False),
    ("push button", "〓变形〓", None, False),
    ("label", "听松小筑·出品", None, True),
    ("label", ANY_TIME, "时钟", False),  # drags the window: no action of its own
    ("label", "calendar", "日历", True),  # the date shown; checked against today below
    ("label", "电脑将于", None, False),
    ("text", "关机日期（如 2027年3月1日 或 2027-03-01）", None, False),
    ("push button", "后一天", None, False),
    ("push button", "前一天", None, False),
    ("text", "关机时刻：时", None, False),
    ("label", "时", None, False),
    ("text", "关机时刻：分", None, False),
    ("label", "分", None, False),
    ("text", "关机时刻：秒", None, False),
    ("label", "秒·关 机", None, False),
    ("label", "七 星 彩 选 号 机", None, True),
    *[("text", f"选号第{digit}位", None, False) for digit in "一二三四五六七"],
    ("push button", "幸 运 开 始", None, False),
    *[("push button", caption, None, False)
      for caption in ("控制面板", "矩阵系统", "数学计算", "网络信使", "屏幕键盘", "启动管理", "电脑诊断", "画图工具",
                      "录音设备", "特殊字符", "财富软件", "回到电视")],
    ("image", re.compile("七星彩天天好运"), None, False),
    ("label", re.compile("^封面"), None, False),  # a picture only: named by what it shows
    ("text", "网址分隔符", None, False),  # hidden, but named all the same
]

NOTICE_CONTROLS = [
    ("label", "智 能 公 告", None, True),
    ("label", re.compile(r"\S"), "公告内容", True),  # the notice text from the directory
    ("label", NUMBER, "关闭倒计时（秒）", False),
    ("label", "秒后自动关闭", None, False),
]

REMOTE_CONTROLS = [
    ("label", "calendar", "日历", True),
    ("label", ANY_TIME, "时钟", False),  # drags the window
    *[("push button", caption, None, False) for caption in ("上网", "广播", "报纸", "音乐", "推荐", "退出")],
    ("label", re.compile(r"\S"), "公告", True),  # the notice line from the directory
]

# Roles that only hold other objects; they are named by what they hold, not on their own.
CONTAINER_ROLES = {"panel", "filler", "layered pane", "scroll pane", "viewport"}


def squeeze(text):
    return re.sub(r"\s+", " ", text or "").strip()


# ---------------------------------------------------------------------------------------------
# The buses


def start_session_bus(session):
    """A private session bus; the accessibility bus launcher is started on it when first asked."""
    for tool in ("dbus-daemon", "/usr/libexec/at-spi-bus-launcher"):
        if shutil.which(tool) is None:
            raise harness.Failure(f"{tool} is missing: run scripts/install-deps (dbus, at-spi2-core)")
    env = {
        "PATH": "/usr/bin:/bin",
        "HOME": str(session.out / "home"),
        "XDG_RUNTIME_DIR": str(session.out / "runtime"),
        "XDG_DATA_DIRS": "/usr/share",
        "DISPLAY": os.environ["DISPLAY"],
        "GSETTINGS_BACKEND": "memory",
    }
    bus = session._start("session bus", ["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=env,
                         stdout=subprocess.PIPE, text=True)
    address = bus.stdout.readline().strip()
    check(address.startswith("unix:"), f"the private session bus did not start: {address!r}")
    # The launcher ends with the session bus; it is started here so that its process is ours.
    session._start("accessibility bus", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                   env={**env, "DBUS_SESSION_BUS_ADDRESS": address}, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return address


def connect_atspi(address):
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
    os.environ.pop("NO_AT_BRIDGE", None)
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        import pyatspi
    except (ImportError, ValueError) as error:
        raise harness.Failure(f"python3-pyatspi is missing ({error}): run scripts/install-deps")
    Atspi.set_timeout(5000, 15000)
    return pyatspi


# ---------------------------------------------------------------------------------------------
# The tree


class Node:
    """One accessible as read once: role, name, description, actions, states, children."""

    def __init__(self, pyatspi, accessible, depth=0):
        self.accessible = accessible
        self.role = accessible.getRoleName()
        self.name = accessible.name or ""
        self.description = accessible.description or ""
        self.states = accessible.getState()
        try:
            action = accessible.queryAction()
            self.actions = [action.getName(i) for i in range(action.nActions)]
        except NotImplementedError:
            self.actions = []
        self.children = []
        if depth < 40:
            for i in range(accessible.childCount):
                child = accessible.getChildAtIndex(i)
                if child is not None:
                    self.children.append(Node(pyatspi, child, depth + 1))

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def lines(self, depth=0):
        described = f" ({self.description})" if self.description else ""
        acts = f" [{', '.join(self.actions)}]" if self.actions else ""
        yield f"{'  ' * depth}{self.role}: {self.name!r}{described}{acts}"
        for child in self.children:
            yield from child.lines(depth + 1)


def portal_application(pyatspi, session):
    """The portal's application object; the bus is private, so the name is enough."""
    program = session.portal_program.name

    def find():
        desktop = pyatspi.Registry.getDesktop(0)
        apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
        return next((app for app in apps if app is not None and app.name == program), None)

    return harness.wait_for(find, 20, "the portal on the accessibility bus", interval=0.5)


def window_nodes(tree):
    return {node.name: node for node in tree.children}


def matches(expected, actual):
    if isinstance(expected, re.Pattern):
        return expected.search(actual) is not None
    return squeeze(expected) == squeeze(actual)


def check_controls(window, table, calendar_text):
    """Every row of the table is one of the window's controls, found by role and name."""
    controls = [n for n in window.walk() if n is not window and n.role not in CONTAINER_ROLES]
    for role, name, description, acts in table:
        expected = calendar_text if name == "calendar" else name
        found = [n for n in controls if n.role == role and matches(expected, n.name)]
        if description is not None:
            found = [n for n in found if n.description == description]
        check(found, f"{window.name}: no {role} named {expected!r}"
              + (f" described {description!r}" if description else "")
              + f"; the window holds: {[(n.role, n.name) for n in controls]}")
        actions = found[0].actions
        if acts:
            check(actions == ["click"], f"{window.name}: {role} {expected!r} offers {actions}, not a click")
        else:
            check(not actions or role == "push button" or role == "text",
                  f"{window.name}: {role} {expected!r} offers actions {actions}")


def nameless(window, browser_content):
    """Our controls without a name: every object but containers and the web page's own."""
    return [(n.role, n.description) for n in window.walk()
            if n is not window and id(n) not in browser_content and n.role not in CONTAINER_ROLES
            and not n.name.strip()]


def find_one(window, role, pattern):
    found = [n for n in window.walk() if n.role == role and matches(pattern, n.name)]
    check(len(found) == 1, f"{window.name}: {len(found)} {role} objects named like {pattern}")
    return found[0]


def body(session):
    address = start_session_bus(session)
    pyatspi = connect_atspi(address)

    media = session.out / "media"
    media.mkdir()
    (media / PAGE_NAME).write_text(PAGE, encoding="utf-8")
    values = harness.demo_values(session.source)
    values.update({"智能识别": "1", "解除封印": "1", "施展咒语": f"{harness.ORIGIN}/media/{PAGE_NAME}"})
    session.serve(values, media=media)
    session.extra_env.update({"DBUS_SESSION_BUS_ADDRESS": address, "NO_AT_BRIDGE": None})
    session.start_portal()
    session.wait_request(f"/media/{PAGE_NAME}", 20)
    for title in (NOTICE_TITLE, REMOTE_TITLE):
        harness.wait_for(lambda: session.window(title), 10, f"the window {title}")
    time.sleep(2.0)  # the page loads and the first ticks have passed
    session.screenshot("accessibility-1-three-windows")

    app = portal_application(pyatspi, session)
    tree = Node(pyatspi, app)
    (session.out / "accessibility-tree.txt").write_text("\n".join(tree.lines()) + "\n", encoding="utf-8")
    windows = window_nodes(tree)
    check(set(windows) >= {MAIN_TITLE, NOTICE_TITLE, REMOTE_TITLE},
          f"windows in the tree: {[(n.role, n.name) for n in tree.children]}")

    # The calendar shows today's date: its name holds the year, month and day as digits.
    today = time.localtime()
    calendar_text = re.compile(rf"{today.tm_year}.*{today.tm_mon}.*{today.tm_mday}", re.S)

    check_controls(windows[MAIN_TITLE], MAIN_CONTROLS, calendar_text)
    check_controls(windows[NOTICE_TITLE], NOTICE_CONTROLS, calendar_text)
    check_controls(windows[REMOTE_TITLE], REMOTE_CONTROLS, calendar_text)

    # The browser's page: a web document under the main window, titled and with its text.
    documents = [n for n in windows[MAIN_TITLE].walk() if n.role == "document web"]
    check(documents, "no web document in the main window's tree (the browser's content is not reachable)")
    page = documents[0]
    check(page.name == PAGE_TITLE, f"the web document is named {page.name!r}, not {PAGE_TITLE!r}")
    page_text = [n for n in page.walk() if n.role == "heading" and PAGE_HEADING in n.name]
    check(page_text, f"the page's heading is not in its tree: {list(page.lines())[:12]}")

    web = {id(n) for d in documents for n in d.walk()}
    for title in (MAIN_TITLE, NOTICE_TITLE, REMOTE_TITLE):
        missing = nameless(windows[title], web)
        check(not missing, f"{title}: controls without a name (role, description): {missing}")

    # Names follow the captions: the clock between two ticks, the notice board's countdown.
    clock = find_one(windows[MAIN_TITLE], "label", ANY_TIME)
    countdown = find_one(windows[NOTICE_TITLE], "label", NUMBER)
    first_time, first_count = clock.accessible.name, countdown.accessible.name
    harness.wait_for(lambda: clock.accessible.name != first_time, 3, f"the clock's name to change from {first_time}")
    check(ANY_TIME.match(clock.accessible.name), f"the clock's name is {clock.accessible.name!r}")
    harness.wait_for(lambda: countdown.accessible.name != first_count, 3,
                     f"the countdown's name to change from {first_count}")
    print(f"clock: {first_time} -> {clock.accessible.name}; countdown: {first_count} -> {countdown.accessible.name}")

    # A screen reader can press the credit label: its link opens as on a press of the mouse.
    credit = find_one(windows[MAIN_TITLE], "label", "听松小筑·出品")
    links_before = len(session.links())
    check(credit.accessible.queryAction().doAction(0), "the credit label's click action was refused")
    harness.wait_for(lambda: len(session.links()) > links_before, 10, "the credit label's link to open")
    check(session.links()[-1] == values["官网论坛"], f"the credit label opened {session.links()[-1]!r}")
    session.screenshot("accessibility-2-after-click")


if __name__ == "__main__":
    harness.run(body, "accessibility", __doc__)
