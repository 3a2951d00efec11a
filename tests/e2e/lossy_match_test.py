#!/usr/bin/env python3
"""Whole matches of the real coach program against the stand-in over an imperfect network:
datagrams lost, duplicated and reordered each way, targeted drops of the messages a coach
most relies on, protocols 13 and 14, late play modes.

    lossy_match_test.py --coach build/bin/sample_coach --out DIR [unittest args...]

Each test class plays one short match once (in setUpClass); CTest runs one class per test
so that matches run side by side. Every class checks the same things: the match ran to its
end with the coach's goodbye; no command went again while the reason it was refused still
held; every server message that reached the coach before time over was read; every
substitution the coach believes in is one the server made; no opponent type was named
wrongly; at protocol 13, the default type (the goalie's after kick-off) is not asked for.
"""

import copy
import json
import re
import subprocess
import sys
import unittest
from pathlib import Path

import match_test_main

ROOT = Path(__file__).resolve().parents[2]
STANDIN = ROOT / "tools" / "standin_server"
RUN_MATCH = STANDIN / "run_match.py"
COACH = None
OUT = None

TEAM = "VARTEN_base"
# What the coach prints for each substitution it takes as confirmed.
BELIEVED = re.compile(r"^(\S+) coach: \[(-?\d+), (-?\d+)\] player (\d+) is now type (\d+)\s*$")
# The end of the match; the coach may leave at the first of the two it reads.
MATCH_END = re.compile(r"^\(hear \d+ referee time_(up|over)\)$")
DEFAULT_TYPE_ASKED = re.compile(r"^\(change_player_type \d+ 0\)$")


def lossy(loss, duplicate, reorder=0.0, seed=1):
    rates = {"loss": loss, "duplicate": duplicate, "reorder": reorder}
    return {"seed": seed, "to_coach": dict(rates), "to_server": dict(rates)}


def drop_first(*entries, **rates):
    net = lossy(**rates) if rates else {}
    net["drop_first"] = [{"direction": d, "pattern": p} for d, p in entries]
    return net


def merged(base, extra):
    out = copy.deepcopy(base)
    for key, value in extra.items():
        if isinstance(value, dict) and isinstance(out.get(key), dict):
            out[key] = merged(out[key], value)
        else:
            out[key] = value
    return out


def unescape(line):
    return line.replace("\\n", "\n").replace("\\0", "\0")


def is_subsequence(part, whole):
    rest = iter(whole)
    return all(any(x == y for y in rest) for x in part)


class LossyMatch(unittest.TestCase):
    """Plays the class's match once; the tests read what it left."""

    BASE = None  # lossy_sync or lossy_fast in the stand-in's scenarios
    SCENARIO = {}  # merged over the base
    VERSION = 14
    OPTIONS = []

    @classmethod
    def setUpClass(cls):
        if cls.BASE is None:
            raise unittest.SkipTest("base class")
        base = json.loads((STANDIN / "scenarios" / (cls.BASE + ".json")).read_text())
        scenario = merged(base, dict(cls.SCENARIO, name=cls.__name__))
        cls.synchronous = scenario["synchronous"]
        cls.normal_time = 2 * 10 * scenario["half_time"]
        out = OUT / cls.__name__
        out.mkdir(parents=True, exist_ok=True)
        for stale in out.glob("*"):
            if stale.is_file():
                stale.unlink()
        scenario_path = OUT / (cls.__name__ + "-scenario.json")
        scenario_path.write_text(json.dumps(scenario, indent=1))
        options = ["--version", str(cls.VERSION), "--offline_logging", "on",
                   "--log_dir", str(out)]
        if not cls.synchronous:
            options += ["--interval_msec", "10"]
        cmd = [sys.executable, str(RUN_MATCH), "--scenario", str(scenario_path),
               "--coach", str(COACH), "--out", str(out), "--timeout", "60", "--"]
        subprocess.run(cmd + options + cls.OPTIONS, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
        cls.out = out
        cls.result = json.loads((out / "result.json").read_text())
        card_path = out / "scorecard.json"
        cls.card = json.loads(card_path.read_text()) if card_path.exists() else {}
        cls.coach_out = (out / "coach.out").read_text(errors="replace")

    def explain(self):
        return "see %s" % self.out

    # ---- the checks every match makes ---------------------------------------------------
    def test_plays_to_the_end_with_bye(self):
        match_test_main.assert_ended_with_bye(self, self.result, self.card, self.normal_time,
                                              self.explain())

    def test_global_view_kept_on(self):
        # A coach whose "(eye on)" was lost sees nothing, and in synchronous mode is never
        # asked to think.
        self.assertTrue(self.card["eye_on_at_end"], self.explain())
        if self.synchronous:
            self.assertGreater(self.card["sync"].get("thinks", 0), 0, self.explain())

    def test_no_command_sent_again_while_its_refusal_holds(self):
        # A refusal the network lost never told the coach anything.
        again = [r for r in self.card["resent_after_refusal"]
                 if r["same_reason"] and r["earlier_reply_delivered"]]
        self.assertEqual(again[:5], [], "%d such commands; %s" % (len(again), self.explain()))

    def test_every_message_that_arrived_was_read(self):
        delivered = []
        for line in (self.out / "delivered.log").read_text(encoding="latin-1").splitlines():
            delivered.append(unescape(line))
            if MATCH_END.match(line):
                break
        self.assertTrue(delivered and MATCH_END.match(delivered[-1]), self.explain())
        # The record marks the coach's own decisions with "(think)" lines too (whenever it
        # believes the server is not synchronous), so thinks are left out on both sides.
        expected = [line for line in "".join(m + "\n" for m in delivered).splitlines()
                    if line != "(think)"]
        record = (self.out / (TEAM + "-coach.ocl")).read_text(encoding="latin-1", errors="replace")
        lines = record.splitlines()
        # The record names the protocol the match was played at before what arrived.
        self.assertEqual(lines[:1], ["(offline_log (version %d))" % self.VERSION], self.explain())
        read = [line for line in lines[1:] if line != "(think)"][:len(expected)]
        # A plain comparison: a diff of thousands of lines would take minutes.
        if read != expected:
            at = next((i for i, (a, b) in enumerate(zip(expected, read)) if a != b),
                      min(len(expected), len(read)))
            self.fail("first difference at message %d of %d: arrived %r, read %r; %s"
                      % (at, len(expected), expected[at][:100] if at < len(expected) else None,
                         read[at][:100] if at < len(read) else None, self.explain()))

    def test_substitutions_believed_are_the_servers(self):
        made = {}
        for sub in self.card["substitutions"]:
            made.setdefault(sub["unum"], []).append(sub["type"])
        believed = {}
        for line in self.coach_out.splitlines():
            m = BELIEVED.match(line)
            if m and m.group(1) == TEAM:
                believed.setdefault(int(m.group(4)), []).append(int(m.group(5)))
        if any(s["by"] == "coach" for s in self.card["substitutions"]):
            self.assertTrue(believed, "the coach names no substitution it believes in; "
                            + self.explain())
        for unum, types in believed.items():
            server = made.get(unum, [])
            self.assertTrue(is_subsequence(types, server),
                            "player %d: believed %s, made %s; %s"
                            % (unum, types, server, self.explain()))
            self.assertEqual(types[-1], server[-1], "player %d ends the match as type %d; %s"
                             % (unum, server[-1], self.explain()))

    def test_no_opponent_type_named_wrongly(self):
        self.assertEqual(self.card["opponent_types"]["wrong"], 0, self.explain())
        wrong = [(b["cycle"], unum, check) for b in self.card["broadcasts"]
                 for unum, check in b.get("checks", {}).items() if check["status"] == "wrong"]
        self.assertEqual(wrong, [], self.explain())

    def test_protocol_13_default_type_not_asked_for_when_used_up(self):
        if self.VERSION >= 14:
            self.skipTest("protocol 14: the coach gives the goalie the default type itself")
        refused = [r for r in self.card["refused"]
                   if DEFAULT_TYPE_ASKED.match(r["command"])
                   and r["reply"] == "(warning no_left_of_that_type)"]
        self.assertEqual(refused[:5], [], "%d refused; %s" % (len(refused), self.explain()))

    def test_the_network_did_what_the_scenario_asked(self):
        net = self.card["network"]
        rates = self.SCENARIO.get("network", {})
        for direction in ("to_coach", "to_server"):
            if rates.get(direction, {}).get("loss", 0) >= 0.05:
                self.assertGreater(net[direction]["lost"], 0, direction)
        self.assertEqual(len(net["drop_first"]), len(rates.get("drop_first", [])), net)
        if self.SCENARIO.get("late_play_mode"):
            self.assertTrue(self.card["late_play_modes"])


class SynchronousLossy(LossyMatch):
    """5 % loss each way plus duplication and reordering; default analysis."""

    BASE = "lossy_sync"
    SCENARIO = {"network": lossy(0.05, 0.01, 0.01, seed=11)}


class SynchronousLightLossProtocol13(LossyMatch):
    """1 % loss and duplication, late play modes, protocol 13, precise analysis."""

    BASE = "lossy_sync"
    SCENARIO = {"network": lossy(0.01, 0.01, seed=12), "late_play_mode": 0.25}
    VERSION = 13
    OPTIONS = ["--precise_type_analysis", "on"]


class NormalModeLossyProtocol13(LossyMatch):
    """5 % loss plus duplication and reordering in normal mode, protocol 13, precise."""

    BASE = "lossy_fast"
    SCENARIO = {"network": lossy(0.05, 0.01, 0.01, seed=13)}
    VERSION = 13
    OPTIONS = ["--precise_type_analysis", "on"]


class CompressionOkLost(LossyMatch):
    """The server's "(ok compression 1)" never arrives; 1 % loss and duplication besides."""

    BASE = "lossy_fast"
    SCENARIO = {"network": drop_first(("to_coach", r"^\(ok compression"),
                                      loss=0.01, duplicate=0.01, seed=14)}
    OPTIONS = ["--compression", "1"]


class ParametersLost(LossyMatch):
    """The player parameters and one player type never arrive; precise analysis."""

    BASE = "lossy_sync"
    SCENARIO = {"network": drop_first(("to_coach", r"^\(player_param "),
                                      ("to_coach", r"^\(player_type \(id 15\)"))}
    OPTIONS = ["--precise_type_analysis", "on"]


class ConfirmationLost(LossyMatch):
    """The first "(change_player_type U T)" confirmation of our own team is lost."""

    BASE = "lossy_sync"
    SCENARIO = {"network": drop_first(("to_coach", r"^\(change_player_type \d+ \d+\)$"))}
    VERSION = 13


class OkConfirmationLost(LossyMatch):
    """The first "(ok change_player_type U T)" is lost, in normal mode."""

    BASE = "lossy_fast"
    SCENARIO = {"network": drop_first(("to_coach", r"^\(ok change_player_type"))}


class EyeOnLost(LossyMatch):
    """The coach's "(eye on)" never reaches the server: no view, and no think, until it
    asks again. Late play modes besides."""

    BASE = "lossy_sync"
    SCENARIO = {"network": drop_first(("to_server", r"^\(eye on\)")), "late_play_mode": 0.3}
    VERSION = 13


if __name__ == "__main__":
    sys.exit(match_test_main.run(sys.modules[__name__], __doc__))
