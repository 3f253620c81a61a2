#!/usr/bin/env python3
"""The frozen clock (frozen_clock.so) checked from a child process that has it preloaded: the
wall clock answers the frozen instant through every call the portal and its libraries use, the
boot-time clock the frozen uptime, the monotonic clock keeps running, and with no instant set
every clock is the real one.

    frozen_clock_test.py PATH/frozen_clock.so"""

import json
import os
import subprocess
import sys
import time
import unittest

SHIM = None
INSTANT = 1797165000  # 2026-12-13 12:30:00 UTC
UPTIME_MS = 3_723_456

# Runs in the child: every clock as the C library answers it, and the monotonic clock across a sleep.
PROBE = """
import ctypes, json, time
libc = ctypes.CDLL(None)
libc.time.restype = ctypes.c_long
class Timeval(ctypes.Structure):
    _fields_ = [("sec", ctypes.c_long), ("usec", ctypes.c_long)]
tv = Timeval()
libc.gettimeofday(ctypes.byref(tv), None)
first = time.monotonic()
time.sleep(0.05)
print(json.dumps({
    "time": libc.time(None),
    "gettimeofday": [tv.sec, tv.usec],
    "realtime": time.clock_gettime(time.CLOCK_REALTIME),
    "realtime_coarse": time.clock_gettime(getattr(time, "CLOCK_REALTIME_COARSE", 5)),
    "boottime": time.clock_gettime(time.CLOCK_BOOTTIME),
    "monotonic_step": time.monotonic() - first,
    "localtime": time.strftime("%Y-%m-%d %H:%M:%S"),
}))
"""


def probe(variables):
    env = {key: value for key, value in os.environ.items() if not key.startswith("FROZEN_")}
    env.update(variables, LD_PRELOAD=SHIM, TZ="UTC")
    result = subprocess.run([sys.executable, "-c", PROBE], env=env, capture_output=True, text=True, timeout=30)
    if result.returncode != 0 or "cannot be preloaded" in result.stderr:
        raise AssertionError(f"the probe failed: {result.stderr}")
    return json.loads(result.stdout)


class FrozenClockTest(unittest.TestCase):
    def test_frozen_wall_and_boot_clocks(self):
        answers = probe({"FROZEN_CLOCK_AT": str(INSTANT), "FROZEN_UPTIME_MS": str(UPTIME_MS)})
        expected = {"time": 1797165000, "gettimeofday": [1797165000, 0], "realtime": 1797165000.0,
                    "realtime_coarse": 1797165000.0, "boottime": 3723.456, "localtime": "2026-12-13 12:30:00"}
        for key, value in expected.items():
            with self.subTest(clock=key):
                if isinstance(value, float):
                    self.assertAlmostEqual(answers[key], value, places=6)
                else:
                    self.assertEqual(answers[key], value)
        self.assertGreaterEqual(answers["monotonic_step"], 0.04, "the monotonic clock stood still")

    def test_clocks_left_alone(self):
        # Each row: the variables given, and whether the wall and boot-time clocks must be the real ones.
        cases = [
            ({}, True, True),
            ({"FROZEN_UPTIME_MS": str(UPTIME_MS)}, True, False),
            ({"FROZEN_CLOCK_AT": str(INSTANT)}, False, True),
            ({"FROZEN_CLOCK_AT": "soon", "FROZEN_UPTIME_MS": "-5"}, True, True),  # unreadable: ignored
        ]
        for variables, wall_real, boot_real in cases:
            with self.subTest(variables=variables):
                before = time.time()
                answers = probe(variables)
                after = time.time()
                self.assertEqual(before - 1 <= answers["realtime"] <= after + 1, wall_real, answers)
                self.assertEqual(before - 1 <= answers["time"] <= after + 1, wall_real, answers)
                boot = time.clock_gettime(time.CLOCK_BOOTTIME)
                self.assertEqual(abs(answers["boottime"] - boot) < 30, boot_real, answers)


if __name__ == "__main__":
    SHIM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
