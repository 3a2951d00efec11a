"""What the type-analysis measurement counts: the cycles a coach analyses, and the episodes
it builds from the coach's namings and the stand-in's truth."""

import random
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

import type_analysis  # noqa: E402
from peer.match import Match  # noqa: E402
from peer.params import ServerParams  # noqa: E402
from peer.scenario import load_scenario  # noqa: E402
from peer.scorecard import Scorecard, _periods  # noqa: E402


class AnalysedCycles(unittest.TestCase):
    def test_only_cycles_that_keep_the_play_mode_of_the_view_before(self):
        sc = load_scenario({"seed": 3, "half_time": 6, "before_kick_off_steps": 3,
                            "events": [{"cycle": 20, "type": "kick_in", "side": "l"},
                                       {"cycle": 40, "type": "foul", "side": "r"}]})
        card = Scorecard(sc)
        match = Match(sc, ServerParams(None, {"half_time": 6}), card)
        match.coach_side = "l"
        steps = []  # (cycle, stopped, play mode the step ran in)
        while not match.finished:
            mode = (match.kind, match.mode_side)
            out = match.step()
            steps.append((out.cycle, out.stopped, mode))
        seen_modes = set()
        for i, (cycle, stopped, mode) in enumerate(steps):
            analysed = stopped == 0 and cycle in card.analysed_cycles
            if i and steps[i - 1][2] != mode:
                # The first view in a new play mode is never analysed.
                self.assertFalse(analysed, (cycle, stopped, mode))
                seen_modes.add(mode[0])
            if mode[0] in ("before_kick_off", "kick_off", "foul_charge", "half_time"):
                self.assertFalse(analysed, (cycle, stopped, mode))
        self.assertTrue({"play_on", "kick_in", "free_kick", "foul_charge"} <= seen_modes, seen_modes)
        # The cycle after a kick-in was announced runs in the kick-in; the one after that
        # is the first analysed one of that mode.
        kick_in = [c for c, s, m in steps if m == ("kick_in", "l")]
        self.assertNotIn(kick_in[0], card.analysed_cycles)
        if len(kick_in) > 1:
            self.assertIn(kick_in[1], card.analysed_cycles)
        self.assertGreater(len(card.analysed_cycles), 60)

    def test_periods_are_runs_of_consecutive_cycles(self):
        self.assertEqual(_periods([]), [])
        self.assertEqual(_periods([3, 4, 5, 9, 11, 12]), [[3, 5], [9, 9], [11, 12]])


class Episodes(unittest.TestCase):
    CARD = {
        "coach_side": "l",
        "final_time": [300, 0],
        "analysed_periods": [[2, 50], [60, 200], [250, 290]],
        "opponent_substitutions": [
            {"cycle": 0, "stopped": 1, "side": "r", "unum": 3, "type": 15, "by": "opponent_coach"},
            {"cycle": 0, "stopped": 9, "side": "l", "unum": 5, "type": 4, "by": "coach"},
            {"cycle": 0, "stopped": 9, "side": "r", "unum": 1, "type": 0, "by": "kick_off"},
            {"cycle": 0, "stopped": 9, "side": "r", "unum": 2, "type": 1, "by": "kick_off"},
            {"cycle": 0, "stopped": 9, "side": "r", "unum": 4, "type": 2, "by": "kick_off"},
            {"cycle": 100, "stopped": 0, "side": "r", "unum": 3, "type": 7, "by": "opponent_coach"},
        ],
    }
    OUT = "\n".join([
        "VARTEN_base coach: [-1, 0] recv (ok eye on)",
        "[10, 0] VARTEN_base Coach: determined opponent 2 type = 1",
        "[20, 0] VARTEN_base Coach: no player type for opponent 3. restart analysis.",
        "[30, 0] VARTEN_base Coach: determined opponent 3 type = 15",
        "[100, 0] VARTEN_base Coach: determined opponent 2 type = 9",  # already named
        "[120, 0] VARTEN_base Coach: no player type for opponent 3. restart analysis.",
        "[130, 0] VARTEN_base Coach: determined opponent 3 type = 9",
        "[131, 0] VARTEN_base Coach: determined opponent 3 type = 7",
    ])

    def test_each_change_told_opens_an_episode_that_the_first_naming_closes(self):
        eps = type_analysis.episodes(self.CARD, type_analysis.coach_lines(self.OUT))
        got = [(e["unum"], e["truth"], e["status"], e.get("named"), e.get("analysed_cycles"),
                e["restarts"]) for e in eps]
        self.assertEqual(got, [
            (3, 15, "correct", 15, 29, 1),   # analysed cycles 2..30
            (2, 1, "correct", 1, 9, 0),      # the goalie's silent default opens none
            (4, 2, "undetermined", None, None, 0),
            (3, 7, "wrong", 9, 30, 1),       # 101..130 analysed; the later naming is too late
        ])
        self.assertEqual(eps[2]["analysed_available"], 49 + 141 + 41)

    def test_a_naming_in_the_cycle_of_the_change_belongs_to_the_episode_before(self):
        out = "[100, 0] VARTEN_base Coach: determined opponent 3 type = 15"
        eps = type_analysis.episodes(self.CARD, type_analysis.coach_lines(out))
        self.assertEqual([(e["unum"], e["status"]) for e in eps if e["unum"] == 3],
                         [(3, "correct"), (3, "undetermined")])

    def test_the_table_counts_per_mode(self):
        eps = type_analysis.episodes(self.CARD, type_analysis.coach_lines(self.OUT))
        self.assertEqual(type_analysis.row("default", eps).split(),
                         ["default", "4", "2", "1", "1", "2", "19", "29"])


if __name__ == "__main__":
    unittest.main()
