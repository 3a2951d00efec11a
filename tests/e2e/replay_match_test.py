#!/usr/bin/env python3
"""A live synchronous match and its offline replay take the same decisions on the same world.

    replay_match_test.py --coach build/bin/sample_coach --out DIR [unittest args...]

The coach plays a synchronous match against the stand-in with its offline client log on,
while the play mode of a new cycle now and then reaches it after that cycle's "(think)" and
a few datagrams are lost or repeated. Then it replays the log without a server. With the
debug log's world topic on, every decision writes the whole world it sees (play mode,
score, ball, every player's type, position, velocity, body, recovery and card): the two debug
logs must agree line for line, and so must the debug client's records and what the coach
printed. The only line the replay adds is its own note of each recorded decision point.
"""

import json
import shutil
import subprocess
import sys
import unittest
from pathlib import Path

import match_test_main

ROOT = Path(__file__).resolve().parents[2]
STANDIN = ROOT / "tools" / "standin_server"
COACH = None
OUT = None
TEAM = "VARTEN_base"
DEBUG = ["--debug", "on", "--debug_system", "on", "--debug_world", "on", "--debug_team", "on",
         "--debug_analyzer", "on", "--debug_server_logging", "on"]
# Written only when replaying, at each recorded decision point.
REPLAY_ONLY = " coach_agent: Got think message: decide action"
# Written only live: a decision taken on a time-out (its "(think)" was lost); the record
# marks it like any other, and the replay takes it there.
LIVE_ONLY = " ----- TIMEOUT DECISION !! ["


def without_banner(text):
    # Both runs print the library's and the program's banners first, and a start and an end
    # line of their own (where the match came from, why it ended).
    lines = text.splitlines()
    return [line for line in lines if not line.startswith("*") and not line.startswith(" ")
            and not line.startswith(TEAM + " coach: start: ")
            and not line.startswith(TEAM + " coach: finished: ")]


class LiveAndReplay(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        live, replay = OUT / "live", OUT / "replay"
        for d in (live, replay):
            shutil.rmtree(d, ignore_errors=True)
            d.mkdir(parents=True)
        scenario = json.loads((STANDIN / "scenarios" / "match_sync.json").read_text())
        scenario.update({"name": "replay_match", "late_play_mode": 0.3,
                         "network": {"seed": 3, "to_coach": {"loss": 0.01, "duplicate": 0.01},
                                     "to_server": {"loss": 0.01}}})
        scenario_path = OUT / "scenario.json"
        scenario_path.write_text(json.dumps(scenario))
        subprocess.run([sys.executable, str(STANDIN / "run_match.py"), "--scenario",
                        str(scenario_path), "--coach", str(COACH), "--out", str(live),
                        "--timeout", "120", "--", "--offline_logging", "on", "--log_dir",
                        str(live)] + DEBUG,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        cls.card = json.loads((live / "scorecard.json").read_text())
        shutil.copy(live / (TEAM + "-coach.ocl"), replay)
        done = subprocess.run([str(COACH), "--offline_client_mode", "on", "--log_dir",
                               str(replay), "-t", TEAM] + DEBUG,
                              capture_output=True, text=True, errors="replace", timeout=120)
        cls.replay_status = done.returncode
        cls.replay_out, cls.replay_err = done.stdout, done.stderr
        cls.live, cls.replay = live, replay

    def read(self, where, name):
        return (where / name).read_text(errors="replace")

    def test_the_live_match_had_late_play_modes_and_ended_well(self):
        self.assertEqual(self.card["end_reason"], "bye", self.live)
        self.assertTrue(self.card["late_play_modes"], "no play mode came after its think")
        self.assertEqual(self.replay_status, 0, self.replay_err)

    def test_the_same_decisions_on_the_same_world(self):
        live = [line for line in self.read(self.live, TEAM + "-coach.log").splitlines()
                if LIVE_ONLY not in line]
        replay = [line for line in self.read(self.replay, TEAM + "-coach.log").splitlines()
                  if not line.endswith(REPLAY_ONLY)]
        decisions = sum(1 for line in live if " coach_agent: decision sees mode " in line)
        self.assertGreater(decisions, 500, "the world topic wrote no decisions")
        match_test_main.assert_same_debug_logs(self, live, replay)

    def test_the_same_records_and_the_same_words(self):
        self.assertEqual(self.read(self.live, TEAM + "-coach.dcl"),
                         self.read(self.replay, TEAM + "-coach.dcl"))
        self.assertEqual(without_banner(self.read(self.live, "coach.out")),
                         without_banner(self.replay_out))


if __name__ == "__main__":
    sys.exit(match_test_main.run(sys.modules[__name__], __doc__))
