#!/usr/bin/env python3
"""The Windows portal from the keyboard alone: tvportal.exe under Wine on a private Xvfb, in a
throwaway prefix, against the loopback sample server, keys sent with xdotool. No switches.

  1. The first focus is on the browser (first in the main window's definition), under the cover,
     where nothing shows it; Tab moves it to CCTV-1, whose focus rectangle shows; Tab again to
     CCTV-2 (CCTV-1 looks as before), Shift+Tab back to CCTV-1; Right moves it to CCTV-10, the
     button beside, and Left back. One whole cycle of Tabs (43, the controls that take the focus
     on Linux too, the tools panel's beneath the cover included) comes back to CCTV-1, one fewer
     leaves the focus where it shows on no channel button (the browser).
  2. Enter on CCTV-1 plays it: the browser asks for its composed player address once.
  3. Sixteen Tabs from CCTV-1 reach "↓更多↑"; Space opens the channel popup, Down and Enter choose
     its first item, which plays 北京卫视.
  4. Tab to "〓变形〓" and Enter show the tools view; Tab moves the focus on to the date box, which
     keeps its arrows: Right selects its year (highlighted) and Down takes one off it.
  5. Esc closes the main window, the only one, and the program ends.
Wine's WebBrowser control shows no page (no HTML engine in the prefix), so Tab through a page's
links is covered by windows.win32_ui_test's routing table, not here. Screenshots of each step are
kept in the scratch folder."""

import sys
import time

import harness
from harness import check, popup_open
from test_windows import WindowsSession, choose_from_popup

CCTV1 = (520, 48, 64, 23)  # 按钮1, 央视综合
CCTV2 = (520, 72, 64, 23)  # 按钮2
CCTV10 = (592, 48, 64, 23)  # 按钮10, right of CCTV-1
MORE = (592, 216, 64, 23)  # 按钮17, "↓更多↑"
DATE_BOX = (104, 16, 152, 24)  # 日期框1, the power-off date, in the tools view
# From CCTV-1 the definition's order passes CCTV-2 to CCTV-12, CCTV-新闻, -少儿, -音乐 and 信息通道.
TABS_TO_MORE = 16
# The main window's controls that take the focus, as on Linux (test_input.py's cycle): the browser,
# 16 channels, ↓更多↑, 〓变形〓, the date box, 3 time fields, 7 digit boxes, 幸运开始, 10 tool
# buttons, 财富软件 and 回到电视. The hidden address separator is not among them.
FOCUS_CYCLE = 1 + 16 + 2 + 1 + 3 + 7 + 1 + 10 + 2
# The focus rectangle is a dotted ring inside the button: a few per cent of its pixels.
FOCUS_RING_SHARE = 0.01
# A year rewritten and highlighted: a good part of the date box.
DATE_CHANGE_SHARE = 0.1


def region(session, rect):
    return session.region_signature(*session.screen_rect(session.main, rect))


def body(session):
    values = harness.demo_values(session.source)
    values.update({"智能识别": "0", "解除封印": "0"})
    session.serve(values, seconds=150)
    session.start_windows_portal()
    session.move_pointer(2, 2)  # away from the buttons, which light up under the pointer
    session.focus(session.main)
    time.sleep(1.5)
    plain = {name: region(session, rect) for name, rect in (("CCTV-1", CCTV1), ("CCTV-2", CCTV2), ("CCTV-10", CCTV10), ("more", MORE))}

    def ringed(name, rect):
        return session.changed_fraction(plain[name], region(session, rect)) > FOCUS_RING_SHARE

    session.keys("Tab")
    time.sleep(0.5)
    session.screenshot("keyboard-1-focus-on-cctv1")
    check(ringed("CCTV-1", CCTV1), "Tab from the first focus did not show the focus on CCTV-1")
    check(not ringed("CCTV-2", CCTV2), "CCTV-2 changed when CCTV-1 took the focus")
    session.keys("Tab")
    time.sleep(0.5)
    check(ringed("CCTV-2", CCTV2) and not ringed("CCTV-1", CCTV1), "the second Tab did not move the focus to CCTV-2")
    session.keys("shift+Tab")
    time.sleep(0.5)
    check(ringed("CCTV-1", CCTV1) and not ringed("CCTV-2", CCTV2), "Shift+Tab did not bring the focus back to CCTV-1")
    session.keys("Right")
    time.sleep(0.5)
    check(ringed("CCTV-10", CCTV10) and not ringed("CCTV-1", CCTV1), "Right did not move the focus to CCTV-10")
    session.keys("Left")
    time.sleep(0.5)
    check(ringed("CCTV-1", CCTV1) and not ringed("CCTV-10", CCTV10), "Left did not bring the focus back to CCTV-1")
    session.keys(*["Tab"] * (FOCUS_CYCLE - 1), delay_ms=60)
    time.sleep(0.8)
    check(not ringed("CCTV-1", CCTV1) and not ringed("CCTV-2", CCTV2),
          f"{FOCUS_CYCLE - 1} Tabs from CCTV-1 did not end on the browser, just before it in the cycle")
    session.keys("Tab")
    time.sleep(0.5)
    check(ringed("CCTV-1", CCTV1), f"{FOCUS_CYCLE} Tabs (one cycle) from CCTV-1 did not come back to it")

    session.keys("Return")
    cctv1 = harness.player_path(values, "央视综合")
    session.wait_request(cctv1, 20)
    time.sleep(1.0)
    check(session.request_count(cctv1) == 1, f"Enter on CCTV-1: {session.requests()}")
    session.screenshot("keyboard-2-cctv1-played")

    session.keys(*["Tab"] * TABS_TO_MORE, delay_ms=80)
    time.sleep(0.5)
    check(ringed("more", MORE), f"{TABS_TO_MORE} Tabs from CCTV-1 did not reach ↓更多↑")
    session.screenshot("keyboard-3-focus-on-more")
    session.keys("space")
    choose_from_popup(session, 0, "channels-from-keyboard")
    beijing = harness.player_path(values, "北京卫视")
    session.wait_request(beijing, 20)
    check(not popup_open(), "the popup stayed open")

    session.keys("Tab", "Return")
    time.sleep(1.0)
    session.screenshot("keyboard-4-tools-view")
    session.keys("Tab")
    time.sleep(0.5)
    before = region(session, DATE_BOX)
    # Right selects the year (Wine's date box shows no field selected until then), Down takes
    # one off it: a moment in the past, which switches nothing off.
    session.keys("Right", "Down")
    time.sleep(0.5)
    shot = session.screenshot("keyboard-5-date-box-year-down")
    changed = session.changed_fraction(before, region(session, DATE_BOX))
    check(changed > DATE_CHANGE_SHARE, f"Right and Down did not change the date box's year ({changed:.1%}; {shot})")

    session.keys("Escape")
    harness.wait_for(lambda: session.portal.poll() is not None, 30, "the program to end after Esc")
    check(session.window(harness.MAIN_TITLE) is None, "the main window stayed after Esc")


if __name__ == "__main__":
    def in_session():
        with WindowsSession("windows-keyboard", __doc__) as session:
            body(session)

    harness.exit_on_skip_or_failure(in_session)
    print("windows-keyboard: passed")
    sys.exit(0)
