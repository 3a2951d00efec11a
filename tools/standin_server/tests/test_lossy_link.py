"""The coach's link as an imperfect network and a strict server make it: lost, duplicated
and reordered datagrams, targeted drops, the record of what reached the coach, refusals on
the well-known port, free-form text outside the server's alphabet, a protocol-13 goalie's
silent default type, late play modes, and the scorecard's refusal records."""

import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from client import Client, Coach, ServerThread  # noqa: E402

SYNC = {"synchronous": True, "cycle_ms": 20, "think_timeout_ms": 200, "half_time": 2,
        "before_kick_off_steps": 4, "game_over_steps": 2, "connect_timeout_s": 5,
        "say": {"every": 0}}


def scenario(**extra):
    sc = dict(SYNC)
    sc.update(extra)
    return sc


def network(**conf):
    return {"network": dict({"seed": 5}, **conf)}


def play_through(coach, on_think=None):
    """Reads everything up to time over, answering every think, and says goodbye."""
    coach.send("(eye on)")
    coach.pump(lambda m: "referee time_over" in m, on_think=on_think, timeout=20)
    coach.send("(bye)")


class TempDir(unittest.TestCase):
    def setUp(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        self.dir = Path(tmp.name)


class Delivery(TempDir):
    def test_delivered_log_is_exactly_what_the_coach_read(self):
        path = self.dir / "delivered.log"
        st = ServerThread(scenario(**network(to_coach={"loss": 0.2, "duplicate": 0.1,
                                                       "reorder": 0.1})),
                          delivered_path=str(path), log_path=str(self.dir / "traffic.log"))
        coach = Coach(st.port)
        coach.send("(init VARTEN_base (version 14))")
        coach.recv_until(lambda m: m == "(init l ok)")
        coach.send("(team_names)")
        play_through(coach)
        card = st.join()
        coach.drain(0.1)
        lines = path.read_text(encoding="latin-1").splitlines()
        # The team names reply ends with a newline; the log writes it escaped.
        self.assertEqual(lines, [m.replace("\n", "\\n") for m in coach.log])
        net = card["network"]["to_coach"]
        self.assertGreater(net["lost"], 5)
        self.assertGreater(net["duplicated"], 0)
        self.assertGreater(net["reordered"], 0)
        # Never lost: the init reply and the end of the match.
        self.assertEqual(lines[0], "(init l ok)")
        self.assertIn("(hear 40 referee time_over)", lines)
        self.assertEqual(card["end_reason"], "bye")
        traffic = (self.dir / "traffic.log").read_text(encoding="latin-1")
        self.assertEqual(traffic.count("> <lost> "), net["lost"])
        self.assertIn("(ok team_names (team l VARTEN_base) (team r Opponents))\\n", traffic)

    def test_total_loss_spares_registration_time_over_and_goodbye(self):
        st = ServerThread(scenario(**network(to_coach={"loss": 1.0}, to_server={"loss": 1.0})))
        coach = Coach(st.port)
        coach.send("(init VARTEN_base (version 14))")
        self.assertEqual(coach.recv(), "(init l ok)")
        coach.send("(eye on)")  # lost: the stand-in keeps its eye off, nothing comes
        self.assertEqual(coach.drain(0.3), [])
        coach.send("(bye)")
        card = st.join()
        self.assertEqual(card["end_reason"], "bye")
        self.assertFalse(card["eye_on_at_end"])
        self.assertGreaterEqual(card["network"]["to_coach"]["lost"], 20)  # the parameters
        self.assertEqual(card["network"]["to_server"]["lost"], 1)

    def test_targeted_drops_each_way(self):
        st = ServerThread(scenario(before_kick_off_steps=300, **network(drop_first=[
            {"direction": "to_coach", "pattern": r"^\(player_param "},
            {"direction": "to_coach", "pattern": r"^\(player_type \(id 3\)"},
            {"direction": "to_coach", "pattern": r"^\(ok compression"},
            {"direction": "to_server", "pattern": r"^\(eye on\)"}])))
        coach = Coach(st.port)
        coach.send("(init VARTEN_base (version 14))")
        got = coach.recv_until(lambda m: m.startswith("(player_type (id 17)"))
        self.assertFalse([m for m in got if m.startswith("(player_param ")])
        self.assertEqual(sum(m.startswith("(player_type ") for m in got), 17)
        coach.send("(eye on)")  # dropped on its way: not handled, not answered
        self.assertEqual(coach.ask("(eye on)"), ["(ok eye on)"])
        coach.send("(compression 1)")  # its ok is lost; the switch happened all the same
        coach.level = 1
        self.assertEqual(coach.ask("(check_ball)"), ["(ok check_ball 0 in_field)"])
        self.assertEqual(coach.log.count("(ok eye on)"), 1)
        coach.send("(bye)")
        card = st.join()
        self.assertEqual(card["compression"]["final_level"], 1)
        self.assertEqual([(m["direction"], m["text"][:15], m["cycle"])
                          for m in card["network"]["drop_first"]],
                         [("to_coach", "(player_param (", 0), ("to_coach", "(player_type (i", 0),
                          ("to_server", "(eye on)", 0), ("to_coach", "(ok compression", 0)])
        self.assertEqual(card["commands"]["eye"], 1, "a dropped command is not handled")

    def test_duplicated_command_runs_twice_and_its_refusal_is_no_resend(self):
        st = ServerThread(scenario(before_kick_off_steps=300,
                                   **network(to_server={"duplicate": 1.0})))
        coach = Coach(st.port)
        coach.register()
        # The server makes the change, then refuses the copy: the player holds the type.
        self.assertEqual(coach.ask("(change_player_type 11 5)", 3),
                         ["(change_player_type 11 5)", "(ok change_player_type 11 5)",
                          "(warning no_left_of_that_type)"])
        # The coach asking again is a resend after a refusal, for the same reason.
        self.assertEqual(coach.ask("(change_player_type 11 5)", 2),
                         ["(warning no_left_of_that_type)"] * 2)
        coach.send("(bye)")
        card = st.join()
        self.assertEqual(card["network"]["to_server"]["duplicated"], 2)  # (bye) never
        self.assertEqual(len(card["resent_after_refusal"]), 1)
        resent = card["resent_after_refusal"][0]
        self.assertTrue(resent["same_reason"])
        self.assertTrue(resent["earlier_reply_delivered"])
        self.assertEqual(card["refusals"], {"(warning no_left_of_that_type)": 3})


class StrictServer(unittest.TestCase):
    def test_commands_on_the_wellknown_port_after_init(self):
        st = ServerThread(scenario(before_kick_off_steps=300))
        coach = Coach(st.port)
        coach.register()
        fresh = coach.server
        wellknown = ("127.0.0.1", st.port)
        stranger = Client(st.port)
        for sender, text, reply in [
                (coach, "(eye on)", "(error only_init_allowed_on_init_port)"),
                (coach, '(team_graphic (0 0 "8 8 1 1" "a c #000000"))',
                 "(error only_init_allowed_on_init_port)"),
                (coach, "(change_player_types (4 5))", "(error illegal_command_form)"),
                (coach, "(hello)", "(error illegal_command_form)"),
                (coach, "garbage", "(error illegal_command_form)"),
                (coach, "(init VARTEN_base (version 14))", "(error already_have_coach)"),
                (stranger, "(eye on)", "(error illegal_command_form)"),
                (stranger, "(init Opponents (version 14))", "(error already_have_coach)")]:
            with self.subTest(text=text, stranger=sender is stranger):
                sender.sock.sendto(text.encode() + b"\0", wellknown)
                self.assertEqual(sender.recv(), reply)
                self.assertEqual(sender.server, wellknown)
        # Refused there, not run: the eye stays off.
        coach.server = fresh
        self.assertFalse([m for m in coach.drain(0.2) if m.startswith("(see_global")])
        coach.send("(bye)")
        card = st.join()
        self.assertEqual(card["counters"]["to_wellknown_port_after_init"], 6)
        self.assertEqual(card["refusals"]["(error only_init_allowed_on_init_port)"], 2)
        self.assertEqual(card["logo_tiles_acknowledged"], 0)

    def test_freeform_text_only_in_the_servers_alphabet(self):
        st = ServerThread(scenario(before_kick_off_steps=300))
        coach = Coach(st.port)
        coach.register()
        for text, reply in [("possession 57%", "(error could_not_parse_say)"),
                            ("a, b", "(error could_not_parse_say)"),
                            ("time: 3", "(error could_not_parse_say)"),
                            ("go!", "(error could_not_parse_say)"),
                            ("it's", "(error could_not_parse_say)"),
                            ("two\nlines", "(error could_not_parse_say)"),
                            ("", "(error could_not_parse_say)"),
                            ("(player_types (1 0)(2 -1))", "(ok say)"),
                            ("Az09 ().+-*/?<>_", "(ok say)")]:
            with self.subTest(text=text):
                self.assertEqual(coach.ask('(say (freeform "%s"))' % text), [reply])
        coach.send("(bye)")
        card = st.join()
        self.assertEqual(card["freeform"], {"accepted": 2, "refused": 7})
        self.assertEqual([b["reply"] for b in card["broadcasts"]], ["(ok say)"])
        self.assertEqual(card["refusals"], {"(error could_not_parse_say)": 7})

    def test_protocol_13_goalie_holds_the_default_type_silently_after_kick_off(self):
        st = ServerThread(scenario(half_time=10, before_kick_off_steps=3,
                                   events=[{"cycle": 5, "type": "kick_in", "side": "l"}]))
        coach = Coach(st.port)
        coach.register(version=13)
        coach.ask("(eye on)")
        seen = []
        coach.pump(lambda m: seen.append(m) or coach.mode == "kick_in_l", timeout=10)
        changes = [m for m in seen if m.startswith("(change_player_type")]
        self.assertEqual(len(changes), 20)  # every player but our goalie and theirs
        self.assertNotIn("(change_player_type 1 0)", changes)
        self.assertIn("(change_player_type 2 1)", changes)  # 0 is taken: the next free type
        for command in ("(change_player_type 9 0)", "(change_player_type 1 0)"):
            self.assertEqual(coach.ask(command), ["(warning no_left_of_that_type)"], command)
        coach.send("(bye)")
        card = st.join()
        self.assertEqual(card["registration"]["version"], 13)
        goalie = [s for s in card["substitutions"] if s["unum"] == 1]
        self.assertEqual([(s["type"], s["by"], s["counted"]) for s in goalie],
                         [(0, "kick_off", False)])

    def test_late_play_modes_follow_the_think(self):
        for chance in (0.0, 1.0):
            with self.subTest(late_play_mode=chance):
                st = ServerThread(scenario(late_play_mode=chance))
                coach = Coach(st.port)
                coach.register()
                play_through(coach)
                card = st.join()
                stream = coach.log
                modes = [i for i, m in enumerate(stream)
                         if " referee " in m and "time_over" not in m]
                self.assertTrue(modes)
                # Each step: view, then (late) think, then the referee, or the other way.
                after_think = [stream[i - 1] == "(think)" for i in modes
                               if stream[i - 1] == "(think)" or stream[i - 1].startswith("(see_")]
                self.assertEqual(set(after_think), {chance == 1.0})
                self.assertEqual(bool(card["late_play_modes"]), chance == 1.0)


class RefusalRecords(unittest.TestCase):
    def test_resent_after_refusal_says_whether_the_reason_still_held(self):
        st = ServerThread(scenario(half_time=10, before_kick_off_steps=3,
                                   events=[{"cycle": 30, "type": "kick_in", "side": "l"}],
                                   **network(drop_first=[{"direction": "to_coach",
                                                          "pattern": "no_such_player"}])))
        coach = Coach(st.port)
        coach.register()
        coach.ask("(eye on)")
        coach.pump(lambda m: coach.mode == "play_on", timeout=10)
        sub = "(change_player_type 3 12)"
        self.assertEqual(coach.ask(sub), ["(warning cannot_sub_while_playon)"])
        self.assertEqual(coach.ask(sub), ["(warning cannot_sub_while_playon)"])
        coach.pump(lambda m: coach.mode == "kick_in_l", timeout=10)
        self.assertEqual(coach.ask(sub, 2)[1], "(ok change_player_type 3 12)")
        coach.send("(change_player_type 12 13)")  # its refusal is lost on the way
        self.assertEqual(coach.ask("(change_player_type 12 13)"), ["(warning no_such_player)"])
        coach.send("(bye)")
        card = st.join()
        got = [(r["reply"], r["same_reason"], r["earlier_reply_delivered"])
               for r in card["resent_after_refusal"]]
        self.assertEqual(got, [("(warning cannot_sub_while_playon)", True, True),
                               ("(ok change_player_type 3 12)", False, True),
                               ("(warning no_such_player)", True, False)])
        self.assertTrue(all(r["earlier_cycle"] <= r["cycle"] for r in card["resent_after_refusal"]))
        self.assertEqual(card["refusals"], {"(warning cannot_sub_while_playon)": 2,
                                            "(warning no_such_player)": 2})
        self.assertEqual(len(card["refused"]), 4)


if __name__ == "__main__":
    unittest.main()
