#!/usr/bin/env python3
"""Whole matches of the real coach program against the stand-in server.

    whole_match_test.py --coach build/bin/sample_coach --out DIR [unittest args...]

Each test class plays one scenario once (in setUpClass) and checks what the stand-in's
scorecard and the coach's own output say about it. CTest runs one class per test so
that matches run side by side.
"""

import json
import re
import subprocess
import sys
import unittest
from pathlib import Path

import match_test_main

ROOT = Path(__file__).resolve().parents[2]
RUN_MATCH = ROOT / "tools" / "standin_server" / "run_match.py"
COACH = None
OUT = None

FIRST_ORDER = [11, 2, 3, 10, 9, 6, 4, 5, 7, 8]
TEAM = "VARTEN_base"
# The coach's type table on its error stream: " id speed step inc power stam karea".
TYPE_ROW = re.compile(r"^ (\d+) (\d+\.\d{3}) +\d+ +[\d.]+ +[\d.]+ +[\d.]+ +[\d.]+$")


def forget_logs(folder):
    """The coach keeps a log of the same name under a name with its time: a test that plays
    in the same folder run after run starts from none."""
    for old in folder.glob("*-coach*"):
        if old.is_file():
            old.unlink()


def play(name, scenario, coach_options, timeout=120):
    """Plays one match; returns (result, scorecard, out_dir)."""
    out = OUT / name
    if out.is_dir():
        forget_logs(out)
    cmd = [sys.executable, str(RUN_MATCH), "--scenario", scenario, "--coach", str(COACH),
           "--out", str(out), "--timeout", str(timeout), "--"] + coach_options
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    result = json.loads((out / "result.json").read_text())
    card_path = out / "scorecard.json"
    card = json.loads(card_path.read_text()) if card_path.exists() else {}
    return result, card, out


def type_speeds(coach_err):
    """Real top speed per type id, from the type table the coach prints."""
    speeds = {}
    for line in coach_err.splitlines():
        row = TYPE_ROW.match(line)
        if row:
            speeds[int(row.group(1))] = float(row.group(2))
    return speeds


class MatchCase(unittest.TestCase):
    """Plays the class's scenario once; the tests read what it left."""

    SCENARIO = None
    OPTIONS = []

    @classmethod
    def setUpClass(cls):
        if cls.SCENARIO is None:
            raise unittest.SkipTest("base class")
        cls.result, cls.card, cls.out = play(cls.__name__, cls.SCENARIO, cls.log_options()
                                             + cls.OPTIONS)
        cls.coach_err = (cls.out / "coach.err").read_text(errors="replace")
        cls.coach_out = (cls.out / "coach.out").read_text(errors="replace")

    @classmethod
    def log_options(cls):
        return ["--log_dir", str(OUT / cls.__name__)]

    def explain(self):
        return "see %s" % self.out

    def assert_ended_well(self):
        match_test_main.assert_ended_with_bye(self, self.result, self.card,
                                              self.card_normal_time(), self.explain())
        self.assertNotIn("Killed", self.coach_out + self.coach_err)

    def card_normal_time(self):
        scenario = json.loads((self.out / "scenario.json").read_text())
        return 2 * 10 * scenario.get("half_time", 30)

    def assert_first_substitution(self):
        pairs = [tuple(p) for p in self.card["first_substitution"]]
        field = [p for p in pairs if p[0] != 1]
        goalie = [p for p in pairs if p[0] == 1]
        self.assertEqual(goalie, [(1, 0)], self.explain())
        self.assertEqual([u for u, _ in field], FIRST_ORDER, self.explain())
        types = [t for _, t in field]
        self.assertEqual(len(set(types)), 10, "ten distinct types")
        self.assertNotIn(0, types)
        speeds = type_speeds(self.coach_err)
        self.assertEqual(len(speeds), 18, "the type table has a row per type")
        free = set(speeds) - {0}
        for unum, chosen in field:
            # Nothing left behind may be more than the selection window faster.
            fastest_left = max(speeds[t] for t in free)
            self.assertGreaterEqual(speeds[chosen], fastest_left - 0.01,
                                    "unum %d got type %d" % (unum, chosen))
            free.discard(chosen)

    def assert_opponents_named_right(self, at_least):
        types = self.card["opponent_types"]
        self.assertEqual(types["wrong"], 0, self.explain())
        self.assertGreaterEqual(types["named_correctly"], at_least, self.explain())
        for b in self.card["broadcasts"]:
            for check in b.get("checks", {}).values():
                self.assertNotEqual(check.get("status"), "wrong", b)

    def assert_freeform_within_limits(self):
        for refusal in self.card["refused"]:
            self.assertNotIn("freeform", refusal.get("reply", ""), refusal)
            self.assertNotIn("said_too", refusal.get("reply", ""), refusal)
        self.assertLessEqual(len([b for b in self.card["broadcasts"] if b["accepted"]]), 128)
        texts = [b["text"] for b in self.card["broadcasts"]]
        self.assertEqual(len(texts), len(set(texts)), "a naming is broadcast once")

    def assert_tired_replaced(self):
        late = [s for s in self.card["substitutions"] if s["by"] == "coach" and s["counted"]]
        self.assertTrue(late, "tired players are replaced late in the match")
        self.assertLessEqual(self.card["substitutions_counted"], 3)
        normal_time = self.card_normal_time()
        for sub in late:
            self.assertGreaterEqual(sub["cycle"], normal_time - 500, sub)
            self.assertLess(sub["recovery_before"], 1.0 - 0.002, sub)
        if self.card["substitutions_counted"] < 3:
            self.assertEqual(self.card["tired_not_replaced"], {}, self.explain())


class SynchronousCompressedMatch(MatchCase):
    """Compression in synchronous mode (175 tiles and all), and an offline record replayed."""

    SCENARIO = "match_sync"
    OPTIONS = ["--compression", "1", "--use_team_graphic", "on", "--offline_logging",
               "--debug", "--debug_team"]

    def test_ends_with_bye_at_time_over(self):
        self.assert_ended_well()

    def test_compression_and_synchronous_mode(self):
        self.assertEqual(self.card["compression"]["final_level"], 1)
        self.assertEqual(self.card["counters"].get("undecodable_datagrams", 0), 0)
        sync = self.card["sync"]
        # The last think may come after time over, answered by the goodbye.
        self.assertGreaterEqual(sync["dones_in_time"], sync["thinks"] - 1)
        self.assertEqual(sync.get("missed_thinks", 0), 0)

    def test_logo_uploaded(self):
        self.assertEqual(self.card["logo_tiles_acknowledged"], 175)
        self.assertEqual(self.card["logo_tiles_invalid_location"], [])

    def test_nothing_refused(self):
        self.assertEqual(self.card["refused"], [], self.explain())

    def test_offline_replay_reaches_the_same_decisions(self):
        replay_dir = self.out / "replay"
        replay_dir.mkdir(exist_ok=True)
        forget_logs(replay_dir)
        record = self.out / (TEAM + "-coach.ocl")
        (replay_dir / record.name).write_bytes(record.read_bytes())
        proc = subprocess.run([str(COACH), "--team_name", TEAM, "--offline_client_mode",
                               "--log_dir", str(replay_dir), "--debug", "--debug_team"],
                              capture_output=True, text=True, timeout=60, check=False)
        self.assertEqual(proc.returncode, 0, proc.stderr[-2000:])
        online = (self.out / (TEAM + "-coach.log")).read_text().splitlines()
        offline = (replay_dir / (TEAM + "-coach.log")).read_text().splitlines()
        self.assertTrue(any("sample_coach:" in line for line in online))
        self.assertEqual(offline, online)
        # The same changes were chosen, in the same order.
        changes = re.compile(r"change player \d+ to type \d+")
        self.assertEqual(changes.findall(proc.stdout), changes.findall(self.coach_out))


class NormalModeMatch(MatchCase):
    """Normal (time-out driven) mode at 20 ms cycles through a whole 600-cycle match."""

    SCENARIO = "match_fast"
    OPTIONS = ["--interval_msec", "10"]

    def test_ends_with_bye_at_time_over(self):
        self.assert_ended_well()
        self.assertEqual(self.card["compression"]["requests"], [])

    def test_tired_players_replaced(self):
        self.assert_tired_replaced()

    def test_opponent_types_broadcast(self):
        self.assert_opponents_named_right(at_least=1)
        self.assert_freeform_within_limits()


class RightSideMatch(MatchCase):
    """The coach's team plays on the right."""

    SCENARIO = "right_side"
    OPTIONS = []

    def test_ends_with_bye_and_substitutes(self):
        self.assert_ended_well()
        self.assertEqual(self.card["coach_side"], "r")
        self.assert_first_substitution()
        self.assert_opponents_named_right(at_least=0)


class FaultyServerMatch(MatchCase):
    """Garbage, cut and reordered datagrams and a silence shorter than the wait."""

    SCENARIO = "faults"
    OPTIONS = ["--interval_msec", "10", "--compression", "1"]

    def test_survives_every_fault(self):
        self.assert_ended_well()
        self.assertTrue(self.card["faults_injected"])
        self.assert_first_substitution()


class SilentServerMatch(MatchCase):
    """A server that falls silent for good: the coach ends itself after the wait, with the
    status that tells a lost server."""

    SCENARIO = "server_down"
    OPTIONS = ["--interval_msec", "10", "--server_wait_seconds", "1"]

    def test_ends_after_the_wait(self):
        self.assertFalse(self.result["timed_out"], self.explain())
        self.assertTrue(self.result["coach_ended_itself"], self.explain())
        self.assertEqual(self.result["coach_exit"], 4, self.explain())
        self.assertIn("server down??", self.coach_err + self.coach_out)
        self.assertRegex(self.coach_out, r"\nVARTEN_base coach: finished: lost the server "
                         r"127\.0\.0\.1:\d+ at cycle \d+: nothing heard for 1 s, score ")
        # About one second of play before the silence, one of waiting, plus start-up.
        self.assertLess(self.result["coach_seconds"], 10.0)


def main():
    global COACH, OUT
    args = sys.argv[1:]
    try:
        COACH = Path(args[args.index("--coach") + 1]).resolve()
        OUT = Path(args[args.index("--out") + 1]).resolve()
    except (ValueError, IndexError):
        print(__doc__, file=sys.stderr)
        return 2
    rest = [a for i, a in enumerate(args)
            if a not in ("--coach", "--out") and (i == 0 or args[i - 1] not in
                                                  ("--coach", "--out"))]
    OUT.mkdir(parents=True, exist_ok=True)
    program = unittest.main(argv=[sys.argv[0]] + rest, exit=False)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
