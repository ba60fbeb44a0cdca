"""Crashes Windows programs under Wine, many times and several at once, as a parallel test run does.

usage: crashes_test.py CASE EMULATOR CRASHING_PROGRAM CRASHING_TESTS

A crash has to end the program with a failure every time, with what Wine says of it in the output.
Wine's debugger ends a crashed program itself, racing the program's own end, so one run would show
a lost failure only now and then.
"""

import subprocess
import sys
import unittest
from concurrent.futures import ThreadPoolExecutor

CASE, EMULATOR, CRASHING_PROGRAM, CRASHING_TESTS = sys.argv[1:5]
AT_ONCE = 6


def run_often(command, times):
    """The status and the whole output of each run."""

    def run(_):
        done = subprocess.run(command, capture_output=True, timeout=120)
        return done.returncode, (done.stdout + done.stderr).decode(errors="replace")

    with ThreadPoolExecutor(AT_ONCE) as pool:
        return list(pool.map(run, range(times)))


class Crashes(unittest.TestCase):
    def assertEveryRunFails(self, runs, *said, unsaid=()):
        ended_well = sum(status == 0 for status, _ in runs)
        self.assertEqual(ended_well, 0, f"{ended_well} of {len(runs)} runs ended with status 0")
        for _, output in runs:
            for text in said:
                self.assertIn(text, output)
            for text in unsaid:
                self.assertNotIn(text, output)

    def test_ACrashEndsTheProgramWithAFailureAndItsBacktrace(self):
        runs = run_often([EMULATOR, CRASHING_PROGRAM], 100)
        self.assertEveryRunFails(
            runs, "Unhandled page fault on read access to 00000000", "Backtrace:")

    def test_ACrashInATestCaseFailsItsProgram(self):
        runs = run_often([EMULATOR, CRASHING_TESTS], 40)
        self.assertEveryRunFails(
            runs,
            "[       OK ] Crash.TheCaseBefore",
            "[ RUN      ] Crash.ReadsThroughANullPointer",
            "Backtrace:",
            unsaid=["Crash.TheCaseAfter"])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], f"Crashes.test_{CASE}"])
