#!/usr/bin/env python3
"""The Windows portal's browser, end to end: tvportal.exe under Wine on a private Xvfb, in a
throwaway prefix, against the loopback sample server, with the WebView2 loader beside it as the
build puts it. Wine has no WebView2 runtime, so:

  1. The portal runs the WebBrowser control and says so in exactly one diagnostics line, which
     names why ("no WebView2 runtime").
  2. Addresses the portal must not load are refused before the engine: 信息通道 set to a file:
     address and CCTV-2 set to a javascript: address load nothing, reach neither the server nor
     the shell (Wine's control hands addresses it cannot load to the shell).
  3. Then CCTV-1 makes the request for its exact composed player address (value & scan & scan &)
     reach the server, once: the engine is alive and takes what the policy lets through.
What a page itself starts (its scripts and links) is refused by the control's navigation events;
Wine runs no page scripts (no HTML engine in its prefixes), so windows.win32_browser_test drives
those events directly. Screenshots are kept in the scratch folder."""

import sys
import time

import harness
from harness import check, control_centre
from test_windows import WindowsSession

CCTV1 = control_centre("按钮1")  # 央视综合
CCTV2 = control_centre("按钮2")  # 央视经济
INFORMATION = control_centre("按钮16")  # 信息通道: its value unchanged
PLAYER_AREA = (60, 60, 380, 300)  # inside the browser, clear of the title label
FILE_ADDRESS = "file:///C:/windows/win.ini"
SCRIPT_ADDRESS = "javascript:location='http://127.0.0.1:8173/leak'"


def browser_lines(output_path):
    return [line for line in output_path.read_text(errors="replace").splitlines() if "browser:" in line]


def body(session):
    values = harness.demo_values(session.source)
    values.update({"智能识别": "0", "解除封印": "0", "信息通道": FILE_ADDRESS, "央视经济": SCRIPT_ADDRESS})
    cctv1_path = harness.player_path(values, "央视综合")
    session.serve(values, seconds=150)
    session.start_windows_portal()
    output = session.out / f"portal-{session.runs}.out"
    time.sleep(2.0)
    session.screenshot("browser-1-started")

    player = session.screen_rect(session.main, PLAYER_AREA)
    cover = session.region_signature(*player)
    for button in (INFORMATION, CCTV2):
        session.press(session.main, *button)
        time.sleep(1.5)
    # The cover went (the handlers ran), yet nothing was asked for.
    check(session.changed_fraction(cover, session.region_signature(*player)) > 0.5,
          "the cover stayed after 信息通道 and CCTV-2")
    requested = [path for path in session.requests() if path != "/directory.htm"]
    check(not requested, f"refused addresses reached the server: {requested}")

    session.press(session.main, *CCTV1)
    session.wait_request(cctv1_path, 20)
    time.sleep(2.0)
    session.screenshot("browser-2-cctv1")
    check(session.request_count(cctv1_path) == 1, f"requests: {session.requests()}")
    check("/leak" not in session.requests(), f"the javascript: address ran: {session.requests()}")
    check(not session.links(), f"addresses reached the shell: {session.links()}")

    lines = browser_lines(output)
    check(len(lines) == 1, f"expected one browser line, got {lines}")
    check(lines[0].startswith("tvportal: browser: WebBrowser control (no WebView2 runtime: 0x"),
          f"the browser line does not say the WebBrowser control runs for want of a runtime: {lines[0]}")
    session.end_portal()


if __name__ == "__main__":
    def in_session():
        with WindowsSession("windows-browser", __doc__) as session:
            body(session)

    harness.exit_on_skip_or_failure(in_session)
    print("windows-browser: passed")
    sys.exit(0)
