"""The imperfect network's decisions, the scenario keys that configure it, and the
server's substitution checks in their order — all without sockets."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

from peer.match import Match  # noqa: E402
from peer.network import Direction, Network  # noqa: E402
from peer.params import ServerParams  # noqa: E402
from peer.scenario import load_scenario  # noqa: E402
from peer.scorecard import Scorecard  # noqa: E402


def direction(loss=0.0, duplicate=0.0, reorder=0.0, drops=(), seed=7, name="to_coach"):
    return Direction(name, {"loss": loss, "duplicate": duplicate, "reorder": reorder}, seed,
                     [{"direction": name, "pattern": p} for p in drops])


def delivered(d, texts, protected=()):
    """Texts in the order the direction delivers them, with the network's copies marked."""
    out = []
    for t in texts:
        route = d.route(t, t.encode(), t in protected, (0, 0))
        out.extend(text + ("*" if copy else "") for text, _, copy in route.deliver)
    return out


class Fates(unittest.TestCase):
    def test_certain_fates_and_what_they_never_touch(self):
        texts = ["a", "b", "c", "d"]
        cases = [
            # (rates, protected, delivered in order)
            ({}, (), ["a", "b", "c", "d"]),
            ({"loss": 1.0}, (), []),
            ({"loss": 1.0}, ("b", "d"), ["b", "d"]),
            ({"duplicate": 1.0}, (), ["a", "a*", "b", "b*", "c", "c*", "d", "d*"]),
            # Held back behind the next one; only one is held at a time.
            ({"reorder": 1.0}, (), ["b", "a", "d", "c"]),
            ({"reorder": 1.0}, ("b",), ["b", "a", "d", "c"]),
            ({"reorder": 1.0}, ("a", "b", "c", "d"), ["a", "b", "c", "d"]),
            ({"reorder": 1.0, "duplicate": 1.0}, (), ["b", "b*", "a", "a*", "d", "d*", "c", "c*"]),
        ]
        for rates, protected, expected in cases:
            with self.subTest(rates=rates, protected=protected):
                self.assertEqual(delivered(direction(**rates), texts, protected), expected)

    def test_loss_leaves_a_held_datagram_held(self):
        d = direction(reorder=1.0)
        self.assertEqual(delivered(d, ["a"]), [])
        d.rates.update(loss=1.0, reorder=0.0)
        self.assertEqual(delivered(d, ["b"]), [])
        self.assertEqual([t for t, _, _ in d.flush()], ["a"])
        self.assertEqual(d.flush(), [])
        self.assertEqual((d.counts["reordered"], d.counts["lost"]), (1, 1))

    def test_seeded_per_direction_and_independent_of_what_happens(self):
        texts = ["m%d" % i for i in range(400)]
        rates = {"loss": 0.1, "duplicate": 0.05, "reorder": 0.05}
        first = delivered(direction(**rates), texts)
        self.assertEqual(delivered(direction(**rates), texts), first)
        self.assertNotEqual(delivered(direction(seed=8, **rates), texts), first)
        self.assertNotEqual(delivered(direction(name="to_server", **rates), texts), first)
        # A targeted drop of one datagram does not shift the fates of the others.
        dropped = delivered(direction(drops=["^m3$"], **rates), texts)
        self.assertEqual([t for t in dropped if t.rstrip("*") != "m3"],
                         [t for t in first if t.rstrip("*") != "m3"])
        lost = sum(1 for t in texts if t not in [x.rstrip("*") for x in first])
        self.assertTrue(20 <= lost <= 70, lost)

    def test_drop_first_fires_once_per_entry_and_is_recorded(self):
        d = direction(drops=[r"^\(ok compression", r"^\(player_type"])
        texts = ["(init l ok)", "(player_type (id 0))", "(player_type (id 1))",
                 "(ok compression 1)", "(ok compression 1)"]
        self.assertEqual(delivered(d, texts), ["(init l ok)", "(player_type (id 1))",
                                               "(ok compression 1)"])
        self.assertEqual(d.counts["dropped_first"], 2)
        self.assertEqual([(m["pattern"], m["text"], m["cycle"]) for m in d.matches],
                         [(r"^\(player_type", "(player_type (id 0))", 0),
                          (r"^\(ok compression", "(ok compression 1)", 0)])

    def test_network_summary_names_both_directions(self):
        net = Network({"seed": 1, "to_coach": {"loss": 1.0},
                       "drop_first": [{"direction": "to_server", "pattern": "eye"}]})
        net["to_coach"].route("x", b"x")
        net["to_server"].route("(eye on)", b"(eye on)", when=(3, 1))
        summary = net.summary()
        self.assertEqual(summary["to_coach"]["lost"], 1)
        self.assertEqual(summary["to_server"]["dropped_first"], 1)
        self.assertEqual(summary["drop_first"][0]["direction"], "to_server")
        self.assertEqual((summary["drop_first"][0]["cycle"], summary["drop_first"][0]["stopped"]),
                         (3, 1))


class ScenarioKeys(unittest.TestCase):
    def test_network_and_late_play_mode_validated(self):
        good = load_scenario({"network": {"seed": 3, "to_server": {"loss": 0.05},
                                          "drop_first": [{"direction": "to_coach",
                                                          "pattern": "^\\(ok"}]},
                              "late_play_mode": 0.1})
        self.assertEqual(good["network"]["to_server"], {"loss": 0.05, "duplicate": 0.0,
                                                        "reorder": 0.0})
        self.assertEqual(load_scenario({})["network"]["drop_first"], [])
        for bad, message in [
                ({"network": {"to_coach": {"lose": 0.1}}}, "unknown scenario key"),
                ({"network": {"to_coach": {"loss": 1.5}}}, "0..1"),
                ({"network": {"seed": "x"}}, "seed"),
                ({"network": {"drop_first": [{"direction": "up", "pattern": "a"}]}}, "direction"),
                ({"network": {"drop_first": [{"direction": "to_coach"}]}}, "pattern"),
                ({"network": {"drop_first": [{"direction": "to_coach", "pattern": "("}]}},
                 "bad pattern"),
                ({"late_play_mode": -0.1}, "late_play_mode")]:
            with self.subTest(bad=bad):
                with self.assertRaisesRegex(ValueError, message):
                    load_scenario(bad)


def new_match(**player_param):
    sc = load_scenario({"half_time": 10})
    params = ServerParams(None, {"half_time": 10}, player_param)
    match = Match(sc, params, Scorecard(sc))
    match.coach_side = "l"
    return match


class SubstitutionChecks(unittest.TestCase):
    """Each refusal needs the checks before it to pass; the first that fails answers."""

    def test_refusals_in_the_servers_order(self):
        def holding(match):
            match.substitute("l", 4, 5, "coach")  # type 5 is now used up

        def play_on(match):
            match.kind = "play_on"

        def over(match):
            match.kind = "time_over"
            match.cycle = match.normal_time

        def subs_used(match):
            match.kicked_off = True
            match.subs_used["l"] = 3

        cases = [
            ([play_on, over, subs_used], 12, 99, "(warning cannot_sub_while_playon)"),
            ([over, subs_used], 12, 99, "(warning cannot_sub_while_penalty_shootouts)"),
            ([subs_used, holding], 12, 99, "(warning no_subs_left)"),
            ([holding], 12, 99, "(error out_of_range_player_type)"),
            ([holding], 12, 5, "(warning no_left_of_that_type)"),
            ([holding], 0, 5, "(warning no_left_of_that_type)"),
            ([holding], 12, 6, "(warning no_such_player)"),
            # The player who holds the type counts too: a change made is refused again.
            ([holding], 4, 5, "(warning no_left_of_that_type)"),
            ([holding], 4, 6, None),
        ]
        for setups, unum, tid, expected in cases:
            with self.subTest(setups=[f.__name__ for f in setups], unum=unum, tid=tid):
                match = new_match()
                for setup in reversed(setups):
                    setup(match)
                self.assertEqual(match.substitute("l", unum, tid, "coach"), expected)

    def test_default_type_free_for_all_only_when_allowed(self):
        for allow, second in ((0, "(warning no_left_of_that_type)"), (1, None)):
            with self.subTest(allow_mult_default_type=allow):
                match = new_match(allow_mult_default_type=allow)
                self.assertIsNone(match.substitute("l", 2, 0, "coach"))
                self.assertEqual(match.substitute("l", 3, 0, "coach"), second)
                self.assertEqual(match.substitute("l", 2, 0, "coach"), second)

    def test_extra_time_moves_the_end_of_substitutions(self):
        match = new_match()
        match.params.server.override({"nr_extra_halfs": 2, "extra_half_time": 5})
        match.kind = "time_over"
        match.cycle = match.normal_time
        self.assertIsNone(match.substitute("l", 2, 3, "coach"))
        match.cycle = match.normal_time + 100
        self.assertEqual(match.substitute("l", 2, 4, "coach"),
                         "(warning cannot_sub_while_penalty_shootouts)")


if __name__ == "__main__":
    unittest.main()
