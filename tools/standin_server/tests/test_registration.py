"""Registration as the real server decides it: no coach before a player of its team is
there, no place given back after a goodbye, and the player port taking a coach as a player."""

import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from client import Client, ServerThread  # noqa: E402

BASE = {"synchronous": True, "cycle_ms": 20, "half_time": 1, "before_kick_off_steps": 2,
        "connect_timeout_s": 5, "end_after_silence_s": 5, "say": {"every": 0}}
INIT = "(init VARTEN_base (version 14))"


def scenario(**registration):
    sc = dict(BASE)
    sc["registration"] = registration
    return sc


class NoSuchTeamUntilAPlayerIsThere(unittest.TestCase):
    def test_by_count_of_inits_and_by_time(self):
        for setting, asks_refused, pause in [({"players_after_inits": 2}, 2, 0.0),
                                             ({"players_after_s": 0.4}, 1, 0.5)]:
            with self.subTest(setting=setting):
                st = ServerThread(scenario(**setting))
                coach = Client(st.port)
                for _ in range(asks_refused):
                    coach.send(INIT)
                    self.assertEqual(coach.recv(), "(error no_such_team)")
                    self.assertEqual(coach.server[1], st.port)
                time.sleep(pause)
                coach.send(INIT)
                self.assertEqual(coach.recv(), "(init l ok)")
                self.assertNotEqual(coach.server[1], st.port)
                coach.send("(bye)")
                card = st.join()
                self.assertEqual(card["end_reason"], "bye")
                self.assertEqual([r["reply"] for r in card["registration"]["refused"]],
                                 ["(error no_such_team)"] * asks_refused)


class APlaceIsNeverGivenBack(unittest.TestCase):
    def test_already_have_coach_then_connection_failed_after_bye(self):
        st = ServerThread(scenario(after_bye_s=1.0))
        first = Client(st.port)
        first.register()
        second = Client(st.port)
        second.send(INIT)
        self.assertEqual(second.recv(), "(error already_have_coach)")
        first.send("(bye)")
        time.sleep(0.2)
        second.send(INIT)
        self.assertEqual(second.recv(), "(error connection_failed)")
        self.assertEqual(st.join()["end_reason"], "bye")


class PlayerPort(unittest.TestCase):
    def test_a_coach_on_the_player_port_is_taken_as_a_player_until_it_says_bye(self):
        st = ServerThread(scenario(port="player"))
        coach = Client(st.port)
        coach.send(INIT)
        self.assertEqual(coach.recv(), "(init l 1 before_kick_off)")
        self.assertNotEqual(coach.server[1], st.port)
        msgs = coach.recv_until(lambda m: m.startswith("(sense_body "))
        self.assertTrue(msgs[0].startswith("(server_param "))
        self.assertFalse(any(m.startswith("(see_global ") for m in msgs))
        coach.send("(bye)")
        card = st.join()
        self.assertEqual(card["end_reason"], "player_bye")
        self.assertFalse(card["registration"]["registered"])
        self.assertEqual(card["registration"]["as_player"],
                         {"team": "VARTEN_base", "side": "l", "unum": 1, "version": 14.0,
                          "said_bye": True})


if __name__ == "__main__":
    unittest.main()
