"""The movement model: what the coach's type analysis relies on must hold in the printed
global view, and disturbances must be the only exceptions."""

import math
import random
import re
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

from peer.params import ServerParams  # noqa: E402
from peer.world import World, disc_noise, dist, norm_angle  # noqa: E402

_ENTRY = re.compile(r'\(\(p "([^"]+)" (\d+)(?: goalie)?\)((?: [^\s)]+){6})([^)]*)\)')


def parse_view(text):
    """{(team, unum): (x, y, vx, vy, body, flags)} from the printed view."""
    out = {}
    for m in _ENTRY.finditer(text):
        nums = [float(v) for v in m.group(3).split()]
        out[(m.group(1), int(m.group(2)))] = tuple(nums) + (m.group(4).split(),)
    return out


def half_unit(value):
    """Half a unit of the sixth significant digit of a printed value."""
    if value == 0.0:
        return 0.0
    return 0.5 * 10.0 ** (math.floor(math.log10(abs(value))) - 5)


def make_world(seed=5, types=None):
    params = ServerParams()
    world = World(params, random.Random(seed))
    world.place_for_kick_off("l")
    for i, p in enumerate(world.players):
        world.substitute(p, params.types[(types or {}).get(p.key, i % len(params.types))])
    return params, world


class Movement(unittest.TestCase):
    def test_velocity_is_decay_times_the_printed_move_for_undisturbed_players(self):
        params, world = make_world()
        names = {"l": "L", "r": "R"}
        before = parse_view(world.view_body(names))
        checked = disturbed = other_type_fits = 0
        for cycle in range(1, 400):
            world.simulate(cycle, "play_on", None)
            now = parse_view(world.view_body(names))
            for p in world.on_field():
                key = (names[p.side], p.unum)
                x0, y0 = before[key][:2]
                x1, y1, vx, vy = now[key][:4]
                if p.disturbed:
                    disturbed += 1
                    continue
                d = p.type.decay
                for v, a, b in ((vx, x0, x1), (vy, y0, y1)):
                    slack = d * (half_unit(a) + half_unit(b)) + half_unit(v) + 1e-12
                    self.assertLessEqual(abs(v - d * (b - a)), slack, (cycle, key))
                    checked += 1
                # A type whose decay differs by 0.03 must not explain a real move.
                if abs(x1 - x0) > 0.2 and abs(vx - (d + 0.03) * (x1 - x0)) < 1e-4:
                    other_type_fits += 1
            before = now
        self.assertGreater(checked, 10000)
        self.assertEqual(other_type_fits, 0)
        self.assertLess(disturbed, checked // 20)

    def test_speed_never_exceeds_the_cap_plus_noise(self):
        params, world = make_world(seed=9)
        rand = params.sp("player_rand")
        for cycle in range(1, 300):
            world.simulate(cycle, "play_on", None)
            for p in world.on_field():
                if p.disturbed:
                    continue
                moved = math.hypot(*p.vel) / p.type.decay
                self.assertLessEqual(moved, p.type.speed_max * (1 + rand) + 1e-9)

    def test_noise_is_uniform_in_a_disc(self):
        rng = random.Random(1)
        points = [disc_noise(rng, 2.0) for _ in range(20000)]
        radii2 = [x * x + y * y for x, y in points]
        self.assertLessEqual(max(radii2), 4.0 + 1e-12)
        # Uniform in the disc: mean of r² is R²/2, and the square's corners stay empty.
        self.assertAlmostEqual(sum(radii2) / len(radii2), 2.0, delta=0.05)
        self.assertFalse(any(abs(x) > 1.5 and abs(y) > 1.5 for x, y in points))
        self.assertEqual(disc_noise(rng, 0.0), (0.0, 0.0))

    def test_turns_are_limited_by_the_inertia_moment(self):
        params, world = make_world()
        rand = params.sp("player_rand")
        reached = 0.0
        for p in world.players:
            for speed in (0.0, 0.3, 1.0):
                p.vel = [speed, 0.0]
                p.body = 0.0
                world._apply(p, ("turn", 180.0))
                limit = 180.0 / (1.0 + p.type.inertia_moment * speed) * (1.0 + rand)
                turned = abs(p.body) if abs(p.body) <= 180 else 360 - abs(p.body)
                self.assertLessEqual(turned, min(180.0, limit) + 1e-9)
                if speed == 0.3:
                    reached = max(reached, turned / limit)
        self.assertGreater(reached, 0.8)

    def test_a_tenth_of_the_dashes_also_turn_the_body_a_few_degrees(self):
        params, world = make_world(seed=3)
        world.dash_body_drift = 0.1  # as measured over a whole real match
        p = world.by_key[("l", 7)]
        turned = []
        for _ in range(20000):
            p.body, p.accel = 30.0, [0.0, 0.0]
            world._apply(p, ("dash", 50.0))
            self.assertGreater(math.hypot(*p.accel), 0.1)  # it dashed all the same
            if p.body != 30.0:
                turned.append(p.body - 30.0)
        self.assertTrue(1700 <= len(turned) <= 2300, len(turned))
        self.assertTrue(all(1.0 <= abs(t) <= 5.0 for t in turned), turned)
        self.assertTrue(any(t > 0 for t in turned) and any(t < 0 for t in turned))

    def test_dashes_sideways_and_backwards_are_weaker(self):
        params, world = make_world()
        world.dash_body_drift = 0.0
        p = world.by_key[("l", 7)]
        p.pos = [0.0, 10.0]
        full = p.type.dash_power_rate * p.effort * 100.0
        for rel_dir, rate in ((0.0, 1.0), (90.0, 0.4), (-90.0, 0.4), (45.0, 0.7), (180.0, 0.7),
                              (135.0, 0.55)):
            p.body, p.accel = 30.0, [0.0, 0.0]
            p.stamina = 8000.0
            world._apply(p, ("dash", 100.0, rel_dir))
            self.assertAlmostEqual(math.hypot(*p.accel), full * rate, places=9)
            self.assertAlmostEqual(
                math.degrees(math.atan2(p.accel[1], p.accel[0])), norm_angle(30.0 + rel_dir),
                places=6)

    def test_kick_attempt_far_from_the_ball_is_flagged_and_changes_nothing(self):
        params, world = make_world()
        p = world.by_key[("l", 7)]
        p.pos = [world.ball.pos[0] - 20.0, 0.0]
        self.assertIsNone(world._apply(p, ("kick", 100.0, 0.0)))
        self.assertTrue(p.kick_flag)
        self.assertEqual(world.ball.accel, [0.0, 0.0])
        self.assertIn(" k)", world.player_entry(p, "L"))

    def test_collisions_push_players_apart_and_mark_them(self):
        params, world = make_world()
        a, b = world.by_key[("l", 6)], world.by_key[("r", 6)]
        a.pos, b.pos = [10.0, 10.0], [10.1, 10.0]
        world._collide()
        self.assertGreaterEqual(dist(a.pos, b.pos), a.type.size + b.type.size)
        self.assertTrue(a.disturbed and b.disturbed)

    def test_referee_clears_the_circle_around_a_set_play(self):
        params, world = make_world()
        world.ball.place(20.0, 5.0)
        for p in world.players:
            if p.side == "r":
                p.pos = [20.0 + 0.5 * p.unum - 3.0, 5.0 + 0.1 * p.unum]
        world.clear_around("r", world.ball.pos)
        for p in world.players:
            if p.side == "r":
                self.assertGreaterEqual(dist(p.pos, world.ball.pos), 9.15)

    def test_referee_clears_the_penalty_area_at_a_goal_kick(self):
        params, world = make_world()
        world.ball.place(47.0, 9.16)  # the right side's goal kick
        spots = {2: (40.0, 0.0), 3: (37.0, 10.0), 4: (50.0, 19.0), 5: (50.0, -19.5),
                 6: (30.0, 0.0), 7: (45.0, 25.0)}
        for unum, spot in spots.items():
            world.by_key[("l", unum)].pos = list(spot)
            world.by_key[("r", unum)].pos = list(spot)
        world.clear_penalty_area("l", "r")
        moved = {u: tuple(world.by_key[("l", u)].pos) for u in spots}
        self.assertEqual(moved[2], (35.95, 0.0))  # nearest edge: the inner line
        self.assertEqual(moved[3], (35.95, 10.0))
        self.assertEqual(moved[4], (50.0, 20.21))  # nearest edge: the side line
        self.assertEqual(moved[5], (50.0, -20.21))
        self.assertEqual(moved[6], spots[6])  # outside already
        self.assertEqual(moved[7], spots[7])
        for u in spots:
            self.assertEqual(world.by_key[("l", u)].disturbed, moved[u] != spots[u])
            self.assertEqual(tuple(world.by_key[("r", u)].pos), spots[u])  # the kicking side stays

    def test_view_flags(self):
        params, world = make_world()
        p = world.by_key[("l", 1)]
        p.point_dir, p.tackle_left, p.kick_flag, p.card = 79.4, 3, True, "y"
        entry = world.player_entry(p, "L")
        self.assertTrue(entry.startswith('((p "L" 1 goalie) '), entry)
        self.assertTrue(entry.endswith(" 79 t y)"), entry)  # tackle wins over kick
        p.tackle_left, p.kick_flag, p.charged_left = 0, False, 2
        self.assertTrue(world.player_entry(p, "L").endswith(" 79 y)"))  # no f while pointing
        p.point_dir = None
        self.assertTrue(world.player_entry(p, "L").endswith(" f y)"))
        look = world.player_entry(p, "L", look_form=True)
        self.assertFalse(look.endswith("f y)"))


class Stamina(unittest.TestCase):
    def test_only_sprinters_tire_and_recovery_falls_below_the_coachs_threshold(self):
        params = ServerParams()
        world = World(params, random.Random(2), {"from_cycle": 0, "players": {"l": [9]}})
        world.place_for_kick_off("l")
        for cycle in range(1, 301):
            world.simulate(cycle, "play_on", None)
        sprinter = world.by_key[("l", 9)]
        self.assertIsNotNone(sprinter.tired_since)
        self.assertLess(sprinter.recovery, params.sp("recover_init") - 0.002)
        self.assertGreaterEqual(sprinter.recovery, params.sp("recover_min"))
        world.start_half()
        self.assertEqual(sprinter.recovery, params.sp("recover_init"))


if __name__ == "__main__":
    unittest.main()


class Determinism(unittest.TestCase):
    def test_same_seed_same_match(self):
        from peer.match import Match
        from peer.scenario import load_scenario
        from peer.scorecard import Scorecard

        def play(seed):
            sc = load_scenario({"seed": seed, "half_time": 3, "before_kick_off_steps": 3,
                                "opponent_subs": [{"cycle": 0, "unum": 3, "type": 7}],
                                "events": [{"cycle": 20, "type": "foul", "side": "r",
                                            "unum": 5, "card": "red"}]})
            match = Match(sc, ServerParams(None, {"half_time": 3}), Scorecard(sc))
            match.coach_side = "l"
            texts = []
            while not match.finished:
                out = match.step()
                texts += [out.see] + out.hears + out.events
            return texts

        first = play(4)
        self.assertEqual(first, play(4))
        self.assertNotEqual(first, play(5))
        self.assertIn("(hear 20 referee red_card_r_5)", first)
        after = [t for t in first if t.startswith("(see_global 21 ")][0]
        self.assertNotIn('(p "Opponents" 5)', after)  # a sent-off player leaves the view


class TypeLimits(unittest.TestCase):
    """The limits a type analysis tests every observed move against must never rule out a
    player's true type, except where a push (collision, referee) explains the move."""

    def test_true_type_survives_speed_and_turn_limits(self):
        params, world = make_world(seed=13)
        sp = params.sp
        rand = sp("player_rand")
        names = {"l": "L", "r": "R"}
        before = parse_view(world.view_body(names))
        checked_moves = checked_turns = 0
        for cycle in range(1, 600):
            world.simulate(cycle, "play_on", None)
            now = parse_view(world.view_body(names))
            for p in world.on_field():
                key = (names[p.side], p.unum)
                x0, y0, vx0, vy0, body0 = before[key][:5]
                x1, y1, vx1, vy1, body1 = now[key][:5]
                acted = [f for f in now[key][6] if f in ("k", "t")]
                if p.disturbed:
                    continue
                t = p.type
                move = math.hypot(x1 - x0, y1 - y0)
                accel = math.hypot(x1 - x0 - vx0, y1 - y0 - vy0)
                a_max = t.effort_max * t.dash_power_rate * sp("max_dash_power")
                turn = abs((body1 - body0 + 180.0) % 360.0 - 180.0)
                if turn > 0.5:
                    limit = 180.0 / (1.0 + t.inertia_moment * math.hypot(vx0, vy0)) * (1.0 + rand)
                    self.assertLessEqual(turn, limit + 1.0001, (cycle, key))
                    checked_turns += 1
                elif not acted:
                    self.assertLessEqual(accel, move * rand / (1.0 - rand) + a_max + 1e-4, (cycle, key))
                    self.assertLessEqual(move, t.speed_max * (1.0 + rand) + 1e-4, (cycle, key))
                    checked_moves += 1
            before = now
        self.assertGreater(checked_moves, 5000)
        self.assertGreater(checked_turns, 200)
