#!/usr/bin/env python3
"""The team's coach as a whole program, playing matches against the stand-in server.

    VORSK_SAMPLE_COACH=build/bin/sample_coach python3 tests/e2e/sample_coach_match_test.py

Each match runs in a scratch directory, removed afterwards unless VORSK_KEEP_MATCH_FILES is
set (its path is then printed).
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
RUN_MATCH = ROOT / "tools" / "standin_server" / "run_match.py"
COACH = os.environ.get("VORSK_SAMPLE_COACH", str(ROOT / "build" / "bin" / "sample_coach"))

# With the real server's 18 types: the goalie keeps the default type, then the field players
# in their fixed order get the fastest types still free.
FIRST_SUBSTITUTION = [[1, 0], [11, 8], [2, 4], [3, 3], [10, 1], [9, 6], [6, 11], [4, 7],
                      [5, 2], [7, 10], [8, 9]]
# What is left after that, fastest first.
REMAINING_FASTEST = [13, 16, 5]
SUBS_MAX = 3
RECOVERY_TIRED_BELOW = 1.0 - 0.002
LOGO_TILES = 175


class Match:
    """One run of run_match.py; its result, scorecard, traffic and the coach's output."""

    def __init__(self, test, scenario, options):
        self.dir = tempfile.mkdtemp(prefix="vorsk-match-")
        if os.environ.get("VORSK_KEEP_MATCH_FILES"):
            print("\nmatch files in %s" % self.dir, file=sys.stderr)
        else:
            test.addCleanup(shutil.rmtree, self.dir, True)
        cmd = [sys.executable, str(RUN_MATCH), "--scenario", str(scenario), "--coach", COACH,
               "--out", self.dir, "--timeout", "120", "--"] + options
        self.run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                  timeout=180, check=False)
        self.result = self._json("result.json")
        self.scenario = self._json("scenario.json")
        self.card = self._json("scorecard.json")
        self.coach_err = self._text("coach.err")
        self.traffic = self._text("traffic.log").splitlines()

    def _json(self, name):
        with open(os.path.join(self.dir, name)) as f:
            return json.load(f)

    def _text(self, name):
        path = os.path.join(self.dir, name)
        if not os.path.exists(path):
            return ""
        with open(path, errors="replace") as f:
            return f.read()

    def sent_before(self, command_prefix, server_prefix):
        """The coach's commands starting with command_prefix, split into those sent before
        and after the first server message starting with server_prefix."""
        before, after, seen = [], [], False
        for line in self.traffic:
            fields = line.split(None, 2)  # seconds, direction, text
            if len(fields) < 3:
                continue
            if fields[1] == ">" and fields[2].startswith(server_prefix):
                seen = True
            if fields[1] == "<" and fields[2].startswith(command_prefix):
                (after if seen else before).append(fields[2])
        return before, after


class SampleCoachMatches(unittest.TestCase):

    def assertPlayedToTheEnd(self, m):
        self.assertEqual(m.run.returncode, 0, m.run.stdout.decode(errors="replace"))
        self.assertEqual((m.result["coach_exit"], m.result["coach_ended_itself"],
                          m.result["standin_exit"]), (0, True, 0))
        self.assertEqual(m.card["end_reason"], "bye")

    def assertFirstSubstitutionBeforeKickOff(self, m, synchronous):
        self.assertEqual(m.card["first_substitution"], FIRST_SUBSTITUTION)
        first = [s for s in m.card["substitutions"] if s["by"] == "coach" and s["cycle"] == 0]
        self.assertEqual(len(first), len(FIRST_SUBSTITUTION))
        # All in one decision, after more than ten stopped cycles: in synchronous mode the
        # first one after that; in normal mode a busy host may let the coach miss a cycle.
        stopped = {s["stopped"] for s in first}
        self.assertEqual(len(stopped), 1, stopped)
        if synchronous:
            self.assertEqual(stopped, {11})
        else:
            self.assertGreater(min(stopped), 10)

    def assertWholeLogoAtCycleZero(self, m):
        self.assertEqual(m.card["logo_tiles_acknowledged"], LOGO_TILES)
        before, after = m.sent_before("(team_graphic ", "(see_global 1 ")
        self.assertEqual(after, [])
        self.assertTrue(before[0].startswith('(team_graphic (24 6 "8 8 '), before[0][:40])
        # Only refused tiles would go twice; the stand-in refuses none.
        self.assertEqual(len(before), LOGO_TILES)

    def test_synchronous_match(self):
        m = Match(self, "match_sync", ["--use_team_graphic", "on"])
        self.assertPlayedToTheEnd(m)
        self.assertEqual(m.card["refused"], [])
        self.assertFirstSubstitutionBeforeKickOff(m, synchronous=True)
        self.assertWholeLogoAtCycleZero(m)

        # Tired players: replaced late, during stoppages, by the fastest types left, until
        # the substitutions run out; one who tired after that stays.
        late = [s for s in m.card["substitutions"] if s["by"] == "coach" and s["cycle"] > 0]
        self.assertEqual(len(late), SUBS_MAX, late)
        normal_time = 10 * m.scenario["half_time"] * 2
        for s in late:
            self.assertTrue(s["counted"])
            self.assertGreaterEqual(s["cycle"], normal_time - 500)
            self.assertLess(s["recovery_before"], RECOVERY_TIRED_BELOW)
            self.assertIsNotNone(s["tired_since"])
        self.assertEqual(sorted(s["type"] for s in late), sorted(REMAINING_FASTEST))
        self.assertEqual(m.card["substitutions_counted"], SUBS_MAX)

        # The opponents' types: every broadcast accepted, none wrong, each with news.
        self.assertGreater(len(m.card["broadcasts"]), 1)
        self.assertEqual(m.card["freeform"]["refused"], 0)
        self.assertEqual(m.card["opponent_types"]["wrong"], 0)
        # The default analysis allows for the whole noise of every move, so within 600
        # cycles of players moving as the real server moves them it may leave undetermined
        # the two who play near twins (types 15 and 14, 0.0004 apart in decay; 5 and 16).
        self.assertGreaterEqual(m.card["opponent_types"]["named_correctly"],
                                m.card["opponent_types"]["substituted"] - 2)
        texts = [b["text"] for b in m.card["broadcasts"]]
        self.assertEqual(len(texts), len(set(texts)), texts)
        self.assertNotIn("cannot send freeform", m.coach_err)

    def test_normal_mode_within_the_free_form_allowance(self):
        m = Match(self, HERE / "scenarios" / "short_normal.json",
                  ["--interval_msec", "10", "--use_team_graphic", "on"])
        self.assertPlayedToTheEnd(m)
        self.assertFirstSubstitutionBeforeKickOff(m, synchronous=False)
        self.assertWholeLogoAtCycleZero(m)
        # The server allows one free-form message: it goes, and no other is tried.
        self.assertEqual(len(m.card["broadcasts"]), 1)
        self.assertEqual(m.card["freeform"], {"accepted": 1, "refused": 0})
        self.assertEqual(m.card["refused"], [])

    def test_missing_logo_file(self):
        missing = "/nonexistent-vorsk/logo.xpm"
        m = Match(self, HERE / "scenarios" / "short_normal.json",
                  ["--interval_msec", "10", "--use_team_graphic", "on", "--team_graphic_file",
                   missing])
        self.assertPlayedToTheEnd(m)
        self.assertIn("Could not open the xpm file [%s]\n" % missing, m.coach_err)
        self.assertEqual(m.card["logo_tiles_acknowledged"], 0)
        self.assertEqual(m.card["commands"].get("team_graphic", 0), 0)
        self.assertFirstSubstitutionBeforeKickOff(m, synchronous=False)

    def test_unsupported_versions_and_unknown_options_end_the_start(self):
        # Status 2: a configuration to mend, found before anything is sent.
        for options, err in [(["-v", "15"], "Unsupported client version: 15\n"),
                             (["-v", "0.5"], "Unsupported client version: 0.5\n"),
                             (["--no_such_option", "5", "--use_teamgraphic", "on"],
                              "***ERROR*** unknown option --no_such_option\n"
                              "***ERROR*** unknown option --use_teamgraphic: "
                              "did you mean --use_team_graphic?\n")]:
            with self.subTest(options=options):
                run = subprocess.run([COACH, "--host", "127.0.0.1", "--port", "9"] + options,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     timeout=30, check=False)
                self.assertEqual(run.returncode, 2)
                self.assertEqual(run.stderr.decode(), err)
                self.assertEqual(run.stdout.decode(), "")


if __name__ == "__main__":
    unittest.main(verbosity=2)
