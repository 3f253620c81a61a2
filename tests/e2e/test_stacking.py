#!/usr/bin/env python3
"""Stacking, end to end: the picture box shown again with "矩阵系统" (reached by the keyboard, as it
lies under the browser) stays under the browser for the mouse too. After the tools view, "财富软件"
and "回到电视", a channel plays; Tab from "CCTV-9" passes "〓变形〓" and "控制面板" to "矩阵系统" and
space activates it. A press-and-drag over the page must then reach the page and leave the window
where it is; in the tools view, where the picture box is on top, the same drag moves the window."""

import time

import harness
from harness import check, control_centre

TRANSFORM = control_centre("按钮18")  # "〓变形〓"
HIDE_PICTURE = control_centre("按钮27")  # "财富软件"
TV_VIEW = control_centre("按钮28")  # "回到电视"
CCTV_9 = control_centre("按钮9")
# From CCTV-9 the definition's order runs through CCTV-10 to 信息通道 (7), ↓更多↑ and 〓变形〓 (9),
# the shutdown row's four fields (13), the seven digit boxes (20), 幸运开始 and 控制面板 (22) to
# 矩阵系统, which shows the picture box.
TABS_TO_SHOW_PICTURE = 23
DRAG_FROM = (300, 250)  # inside the picture box and the browser


def window_moves_when_dragged(session):
    """Drags from DRAG_FROM by 40 pixels; True when the window followed."""
    before = session.geometry(session.main)
    x, y = before[0] + DRAG_FROM[0], before[1] + DRAG_FROM[1]
    session.move_pointer(x, y)
    time.sleep(0.2)
    session.xdotool("mousedown", 1)
    time.sleep(0.2)
    for step in range(1, 5):
        session.xdotool("mousemove", x + 10 * step, y + 10 * step)
        time.sleep(0.1)
    session.xdotool("mouseup", 1)
    time.sleep(0.5)
    after = session.geometry(session.main)
    return after[:2] != before[:2]


def body(session):
    session.serve(harness.demo_values(session.source))
    session.start_portal()
    for button in (TRANSFORM, HIDE_PICTURE, TV_VIEW, CCTV_9):
        session.press(session.main, *button)
    harness.wait_for(lambda: any("ch=cctv9" in path for path in session.requests()), 15, "the CCTV-9 player page")
    time.sleep(0.5)

    session.keys(*["Tab"] * TABS_TO_SHOW_PICTURE, delay_ms=120)
    session.keys("space")
    time.sleep(0.5)
    session.screenshot("stacking-1-picture-shown-under-the-page")
    check(not window_moves_when_dragged(session), "a drag over the page moved the window: the picture box took it")

    session.press(session.main, *TRANSFORM)
    time.sleep(0.5)
    session.screenshot("stacking-2-tools-view")
    check(window_moves_when_dragged(session), "a drag on the picture box in the tools view did not move the window")


if __name__ == "__main__":
    harness.run(body, "stacking", __doc__)
