"""The command line and the checks shared by the whole-match test scripts.

    SCRIPT --coach build/bin/sample_coach --out DIR [unittest args...]
"""

import argparse
import sys
import unittest
from pathlib import Path


def run(module, usage):
    """Sets module.COACH and module.OUT from the command line, runs the module's tests and
    returns the exit status."""
    ap = argparse.ArgumentParser(usage=usage)
    ap.add_argument("--coach", required=True)
    ap.add_argument("--out", required=True)
    known, rest = ap.parse_known_args()
    module.COACH, module.OUT = Path(known.coach).resolve(), Path(known.out).resolve()
    module.OUT.mkdir(parents=True, exist_ok=True)
    program = unittest.main(module=module, argv=[sys.argv[0]] + rest, exit=False)
    return 0 if program.result.wasSuccessful() else 1


def assert_ended_with_bye(test, result, card, normal_time, explain):
    """The coach played the match to the end of normal time and left by itself with (bye)."""
    test.assertFalse(result["timed_out"], explain)
    test.assertTrue(result["coach_ended_itself"], explain)
    test.assertEqual(result["coach_exit"], 0, explain)
    test.assertEqual(card["end_reason"], "bye", explain)
    test.assertEqual(card["final_time"][0], normal_time, explain)


def assert_same_debug_logs(test, live, replay):
    """Two debug logs, as lists of lines, agree line for line; the first difference is told
    (a diff of thousands of lines would take minutes)."""
    if live != replay:
        at = next((i for i, (a, b) in enumerate(zip(live, replay)) if a != b),
                  min(len(live), len(replay)))
        test.fail("debug logs part at line %d of %d/%d: live %r, replay %r"
                  % (at + 1, len(live), len(replay), live[at] if at < len(live) else None,
                     replay[at] if at < len(replay) else None))
