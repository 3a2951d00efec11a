"""The coach-facing protocol, driven by a scripted client: registration, substitutions,
free-form windows, logo tiles, compression, eye and think."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from client import Client, Coach, ServerThread  # noqa: E402

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

# Synchronous: with the eye on, steps wait for "(done)"; with it off they pass every 50 ms.
SYNC = {"synchronous": True, "cycle_ms": 50, "half_time": 10, "before_kick_off_steps": 4,
        "connect_timeout_s": 5, "say": {"every": 0}}


def scenario(**extra):
    sc = dict(SYNC)
    sc.update(extra)
    return sc


class Registration(unittest.TestCase):
    def test_refusals_then_init_reply_from_a_fresh_port(self):
        st = ServerThread(scenario(teams={"left": "Lefties", "right": "ABCDEFGHIJKLMNO"}))
        probe = Client(st.port)
        for text, reply in [("(init Nobody (version 14))", "(error no_such_team)"),
                            ("(init Lefties)", "(error illegal_command_form)"),
                            ("(init)", "(error illegal_command_form)"),
                            ("(init Bad!Name (version 14))", "(error illegal_command_form)"),
                            ("(hello)", "(error illegal_command_form)"),
                            ("(init Lefties (version 4))", "(error illegal_client_version)"),
                            ("(init Lefties (version 20))", "(error illegal_client_version)")]:
            probe.send(text)
            self.assertEqual(probe.recv(), reply, text)
            self.assertEqual(probe.server[1], st.port, "refusals come from the well-known port")
        coach = Coach(st.port)
        # Team names are cut to 15 characters before they are compared.
        msgs = coach.register(team="ABCDEFGHIJKLMNOP")
        self.assertEqual(msgs[0], "(init r ok)")
        self.assertNotEqual(coach.server[1], st.port)
        self.assertTrue(msgs[1].startswith("(server_param "))
        self.assertIn("(synch_mode 1)", msgs[1])
        self.assertIn("(half_time 10)", msgs[1])
        self.assertTrue(msgs[2].startswith("(player_param "))
        self.assertEqual(sum(m.startswith("(player_type (id ") for m in msgs), 18)
        probe.send("(init Lefties (version 14))")
        self.assertEqual(probe.recv(), "(error already_have_coach)")
        coach.send("(bye)")
        card = st.join()
        self.assertEqual(card["end_reason"], "bye")
        self.assertEqual(card["coach_side"], "r")
        self.assertEqual(len(card["registration"]["refused"]), 7)


class Substitutions(unittest.TestCase):
    def test_rules_announcements_and_ground_truth(self):
        st = ServerThread(scenario(
            before_kick_off_steps=20,
            opponent_subs=[{"cycle": 0, "unum": 4, "type": 9}],
            events=[{"cycle": 12, "type": "kick_in", "side": "r"}]))
        coach = Coach(st.port)
        coach.register()
        self.assertEqual(coach.ask("(eye on)"), ["(ok eye on)"])
        self.assertEqual(coach.ask("(change_player_type 11 5)", 2),
                         ["(change_player_type 11 5)", "(ok change_player_type 11 5)"])
        for command, reply in [("(change_player_type 2 5)", "(warning no_left_of_that_type)"),
                               ("(change_player_type 12 3)", "(warning no_such_player)"),
                               ("(change_player_type 0 1)", "(warning no_such_player)"),
                               ("(change_player_type 2 99)", "(error out_of_range_player_type)"),
                               ("(change_player_type 2)", "(error illegal_command_form)"),
                               ("(change_player_types (4 5)(6 7))", "(error unknown_command)")]:
            self.assertEqual(coach.ask(command), [reply], command)
        seen = []
        coach.pump(lambda m: seen.append(m) or m == "(hear 0 referee kick_off_l)")
        changes = [m for m in seen if m.startswith("(change_player_type")]
        self.assertEqual(changes[0], "(change_player_type 4)")  # the opponent coach's choice
        self.assertEqual(changes[1:10], ["(change_player_type %d %d)" % ut for ut in
                                         [(2, 1), (3, 2), (4, 3), (5, 4), (6, 6), (7, 7),
                                          (8, 8), (9, 9), (10, 10)]])
        self.assertEqual(changes[10:], ["(change_player_type %d)" % u
                                        for u in (2, 3, 5, 6, 7, 8, 9, 10, 11)])
        coach.pump(lambda m: coach.mode == "play_on")
        self.assertEqual(coach.ask("(change_player_type 3 12)"), ["(warning cannot_sub_while_playon)"])
        coach.pump(lambda m: coach.mode == "kick_in_r")
        for unum, tid in ((3, 12), (6, 13), (7, 14)):
            self.assertEqual(coach.ask("(change_player_type %d %d)" % (unum, tid), 2)[1],
                             "(ok change_player_type %d %d)" % (unum, tid))
        self.assertEqual(coach.ask("(change_player_type 8 15)"), ["(warning no_subs_left)"])
        text = "(player_types (1 0)(2 1)(3 7)(4 -1)(5 3))"
        self.assertEqual(coach.ask('(say (freeform "%s"))' % text), ["(ok say)"])
        coach.send("(bye)")
        card = st.join()
        self.assertEqual(card["first_substitution"], [[11, 5]])
        self.assertEqual(card["substitutions_counted"], 3)
        self.assertEqual(card["opponents"]["4"]["truth"], 9)
        checks = card["broadcasts"][0]["checks"]
        self.assertEqual({u: c["status"] for u, c in checks.items()},
                         {"1": "correct", "2": "correct", "3": "wrong", "4": "unknown",
                          "5": "correct"})
        self.assertEqual(card["opponents"]["2"]["first_correct_cycle"], card["broadcasts"][0]["cycle"])
        self.assertFalse(card["opponents"]["1"]["substituted"])
        self.assertEqual(card["opponent_types"]["wrong"], 1)


class FreeForm(unittest.TestCase):
    def test_play_on_windows_allowance_and_forms(self):
        st = ServerThread(scenario(half_time=100, server_param={"freeform_wait_period": 20,
                                                 "freeform_send_period": 10,
                                                 "say_coach_cnt_max": 40}))
        coach = Coach(st.port)
        coach.register()
        coach.ask("(eye on)")
        self.assertEqual(coach.ask("(say hello)"), ["(error could_not_parse_say)"])
        self.assertEqual(coach.ask('(say (freeform "%s"))' % ("x" * 129)),
                         ["(error said_too_long_message)"])
        self.assertEqual(coach.ask('(say (freeform "before kick-off"))'), ["(ok say)"])
        verdicts = []

        def say(c):
            if c.mode != "play_on" or len(verdicts) >= 39:
                return
            elapsed = c.cycle - c.playon_start
            expect = elapsed > 20 and elapsed % 20 < 10
            reply = c.ask('(say (freeform "hi"))')[0]
            verdicts.append((elapsed, reply))
            self.assertEqual(reply, "(ok say)" if expect else "(error cannot_say_freeform_while_playon)",
                             (c.cycle, c.playon_start))

        coach.pump(lambda m: coach.cycle >= 70, on_think=say, timeout=20)
        self.assertIn("(ok say)", [r for _, r in verdicts])
        self.assertIn("(error cannot_say_freeform_while_playon)", [r for _, r in verdicts])
        accepted = 1 + sum(r == "(ok say)" for _, r in verdicts)
        while accepted < 40:
            coach.pump(lambda m: coach.mode != "play_on" or (coach.cycle - coach.playon_start) % 20 == 1
                       and coach.cycle - coach.playon_start > 20)
            if coach.ask('(say (freeform "more"))')[0] == "(ok say)":
                accepted += 1
        self.assertEqual(coach.ask('(say (freeform "one too many"))'),
                         ["(error said_too_many_freeform_messages)"])
        coach.send("(bye)")
        card = st.join()
        self.assertEqual(card["freeform"]["accepted"], 40)


TILE = ' "8 8 2 1" "a c #ff0000" "b c #00ff00"' + ' "abababab"' * 8


class TilesAndReplies(unittest.TestCase):
    def test_tiles_before_kick_off_only(self):
        st = ServerThread(scenario(before_kick_off_steps=300))
        coach = Coach(st.port)
        coach.register()
        self.assertEqual(coach.ask("(team_graphic (0 0%s))" % TILE), ["(ok team_graphic 0 0)"])
        self.assertEqual(coach.ask("(team_graphic (31 7%s))" % TILE), ["(ok team_graphic 31 7)"])
        self.assertEqual(coach.ask("(team_graphic (40 0%s))" % TILE, 2),
                         ["(warning invalid_tile_location)", "(ok team_graphic 40 0)"])
        self.assertEqual(coach.ask('(team_graphic (1 0 "bad"))'), ["(error invalid_xpm_data)"])
        short_row = TILE.replace(' "abababab"', ' "ababab"', 1)
        self.assertEqual(coach.ask("(team_graphic (1 0%s))" % short_row), ["(error invalid_xpm_data)"])
        coach.ask("(eye on)")
        coach.pump(lambda m: coach.mode == "kick_off_l")
        self.assertEqual(coach.ask("(team_graphic (2 0%s))" % TILE), ["(warning only_before_kick_off)"])
        coach.send("(bye)")
        self.assertEqual(st.join()["logo_tiles_acknowledged"], 2)

    def test_eye_think_and_simple_replies(self):
        st = ServerThread(scenario(before_kick_off_steps=300))
        coach = Coach(st.port)
        coach.register()
        # Eye off: neither views nor thinks come.
        heard = coach.drain(0.3)
        self.assertFalse([m for m in heard if m.startswith(("(see_global", "(think)"))])
        self.assertEqual(coach.ask("(eye maybe)"), ["(error illegal_command_form)"])
        self.assertEqual(coach.ask("(foo)"), ["(error unknown_command)"])
        self.assertEqual(coach.ask("garbage"), ["(error illegal_command_form)"])
        coach.send("(team_names)", nul=False)
        self.assertEqual(coach.recv(), "(warning message_not_null_terminated)")
        self.assertEqual(coach.recv(), "(ok team_names (team l VARTEN_base) (team r Opponents))\n")
        self.assertEqual(coach.ask("(check_ball)"), ["(ok check_ball 0 in_field)"])
        look = coach.ask("(look)")[0]
        self.assertTrue(look.startswith("(ok look 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0) "
                                        '((p "VARTEN_base" 1 goalie) '), look)
        self.assertEqual(look.count("((p "), 22)
        coach.ask("(eye on)")
        kinds = []
        coach.pump(lambda m: kinds.append(m.split()[0]) or len(kinds) > 12)
        self.assertIn("(think)", kinds)
        self.assertIn("(see_global", kinds)
        coach.send("(bye)")
        card = st.join()
        self.assertGreater(card["sync"]["dones_in_time"], 1)
        self.assertEqual(card["sync"].get("missed_thinks", 0), 0)


class Compression(unittest.TestCase):
    def test_switch_both_ways_and_back(self):
        st = ServerThread(scenario())
        coach = Coach(st.port)
        coach.register()
        self.assertEqual(coach.ask("(compression 10)"), ["(error illegal_command_form)"])
        coach.send("(compression 1)")
        self.assertEqual(coach.recv(), "(ok compression 1)")  # still plain
        coach.level = 1
        coach.send("(check_ball)")
        raw, _ = coach.sock.recvfrom(65536)
        self.assertEqual(raw[:2], b"\x78\x01")
        self.assertTrue(raw.endswith(b"\x00\x00\xff\xff"))
        coach.server = coach.server  # replies keep coming from the fresh port
        coach.send("(look)", raw=b"(look)\0")  # plain after the switch: lost
        self.assertEqual(coach.ask("(team_names)")[0][:14], "(ok team_names")
        coach.send("(compression -1)")
        self.assertEqual(coach.recv(), "(ok compression -1)")  # in the old (deflated) encoding
        coach.level = None
        self.assertEqual(coach.ask("(check_ball)"), ["(ok check_ball 0 in_field)"])
        coach.send("(bye)")
        card = st.join()
        self.assertEqual(card["counters"]["undecodable_datagrams"], 1)
        self.assertEqual([r["level"] for r in card["compression"]["requests"]], [1, -1])
        self.assertIsNone(card["compression"]["final_level"])


if __name__ == "__main__":
    unittest.main()


class Robustness(unittest.TestCase):
    def test_any_bytes_on_either_port_are_answered_and_survived(self):
        import random
        from peer.wire import deflate_datagram
        rng = random.Random(7)
        words = [b"(", b")", b"init", b"say", b"freeform", b'"', b"team_graphic", b"1", b"-1",
                 b"99999999999999999999", b"nan", b"(version", b"\0", b"\xff", b" ", b"eye",
                 b"change_player_type", b"compression", b"(player_types", b"e308"]
        st = ServerThread(scenario(before_kick_off_steps=300))
        coach = Coach(st.port)
        coach.register()
        probe = Client(st.port)
        for i in range(300):
            if i % 3 == 0:
                data = bytes(rng.randrange(256) for _ in range(rng.randint(0, 300)))
            else:
                data = b"".join(rng.choice(words) for _ in range(rng.randint(1, 12)))
            target = coach if i % 2 else probe
            target.sock.sendto(data, target.server)
        probe.send("(init VARTEN_base (version nan))")
        self.assertIn("(error illegal_command_form)", probe.drain(0.3))
        coach.drain(0.3)
        # Deflated garbage after compression is on is lost, not fatal.
        coach.send("(compression 1)")
        coach.recv_until(lambda m: m == "(ok compression 1)")
        coach.level = 1
        coach.sock.sendto(deflate_datagram(b"\xff\xfe(((", 1)[:7], coach.server)
        coach.sock.sendto(b"\x78\x01garbage", coach.server)
        coach.drain(0.3)
        self.assertEqual(coach.ask("(check_ball)"), ["(ok check_ball 0 in_field)"])
        self.assertTrue(st.thread.is_alive())
        coach.send("(bye)")
        card = st.join()
        self.assertEqual(card["end_reason"], "bye")
        self.assertGreaterEqual(card["counters"]["undecodable_datagrams"], 1)
