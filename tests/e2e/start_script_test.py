#!/usr/bin/env python3
"""What a team's start script meets, with the real coach program against the stand-in.

    start_script_test.py --coach build/bin/sample_coach --out DIR [unittest args...]

- A second coach of the same team started while the first one coaches, with the same log
  folder (the default folder makes that likely): the server refuses it, it ends with the
  status of a coach never registered, and the first coach's record is untouched: replayed
  afterwards, it takes the same decisions on the same world, line for line.
- A match recorded at another protocol than 14 and replayed without --version: the replay
  plays at the version the record names, and so sees and decides as the live coach did.
"""

import json
import shutil
import subprocess
import sys
import time
import unittest
from pathlib import Path

import match_test_main

ROOT = Path(__file__).resolve().parents[2]
STANDIN = ROOT / "tools" / "standin_server"
COACH = None
OUT = None
TEAM = "VARTEN_base"
DEBUG = ["--debug", "--debug_system", "--debug_world", "--debug_team"]
# Written by one of the two only: the live coach notes a decision it takes on its loop's
# time-out (or on a lost think), the replay each recorded decision point.
LIVE_ONLY = (" coach_agent: decision on the loop time-out, [", " ----- TIMEOUT DECISION !! [")
REPLAY_ONLY = " coach_agent: Got think message: decide action"
NOT_REGISTERED = 3


def start_standin(out, scenario):
    path = out / "scenario.json"
    path.write_text(json.dumps(scenario))
    port_file = out / "port"
    proc = subprocess.Popen([sys.executable, str(STANDIN / "standin.py"), "--scenario", str(path),
                             "--port", "0", "--port-file", str(port_file), "--scorecard",
                             str(out / "scorecard.json")],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while not port_file.exists() and time.monotonic() < deadline:
        time.sleep(0.01)
    return proc, port_file.read_text().strip()


def coach_command(port, options):
    return [str(COACH), "--host", "127.0.0.1", "--port", port, "-t", TEAM] + options


def replay(record, folder, options):
    """Replays the record in a folder of its own; returns the finished process."""
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    shutil.copy(record, folder)
    return subprocess.run([str(COACH), "--offline_client_mode", "--log_dir", str(folder),
                           "-t", TEAM] + options, capture_output=True, text=True,
                          errors="replace", timeout=60)


def decisions(log_path, drop):
    return [line for line in log_path.read_text(errors="replace").splitlines()
            if not any(d in line for d in drop)]


class SameAsLive(unittest.TestCase):
    def assert_same_decisions(self, live_log, replay_log):
        live = decisions(live_log, LIVE_ONLY)
        again = decisions(replay_log, (REPLAY_ONLY,))
        self.assertGreater(sum(" coach_agent: decision sees mode " in l for l in live), 50)
        match_test_main.assert_same_debug_logs(self, live, again)


class ASecondCoachOfTheTeam(SameAsLive):
    @classmethod
    def setUpClass(cls):
        cls.dir = OUT / "second_coach"
        shutil.rmtree(cls.dir, ignore_errors=True)
        logs = cls.dir / "logs"
        logs.mkdir(parents=True)
        # Normal mode at a real-time pace, so that the match lasts while the second starts.
        standin, port = start_standin(cls.dir, {
            "name": "second_coach", "seed": 6, "cycle_ms": 20, "half_time": 5,
            "before_kick_off_steps": 15, "connect_timeout_s": 10,
            "opponent_subs": [{"cycle": 0, "unum": 4, "type": 9}]})
        options = ["--offline_logging", "--log_dir", str(logs), "--interval_msec", "10"] + DEBUG
        first = subprocess.Popen(coach_command(port, options), stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, text=True, errors="replace")
        record = logs / (TEAM + "-coach.ocl")
        deadline = time.monotonic() + 10
        while not record.exists() and time.monotonic() < deadline:
            time.sleep(0.01)
        cls.second = subprocess.run(coach_command(port, options), capture_output=True,
                                    text=True, errors="replace", timeout=30)
        cls.files_meanwhile = sorted(p.name for p in logs.iterdir())
        cls.first_out, cls.first_err = first.communicate(timeout=60)
        cls.first_status = first.returncode
        standin.wait(timeout=30)
        cls.card = json.loads((cls.dir / "scorecard.json").read_text())
        cls.replayed = replay(record, cls.dir / "replay", DEBUG)
        cls.logs, cls.record = logs, record

    def test_the_second_is_refused_and_says_so(self):
        self.assertEqual(self.second.returncode, NOT_REGISTERED, self.second.stderr)
        self.assertRegex(self.second.stderr,
                         r"^VARTEN_base coach: \*\*\*ERROR\*\*\* 127\.0\.0\.1:\d+ refused team "
                         r"VARTEN_base \(error already_have_coach\): ")
        self.assertRegex(self.second.stdout,
                         r"\nVARTEN_base coach: finished: not registered: 127\.0\.0\.1:\d+ refused "
                         r"team VARTEN_base \(error already_have_coach\); no logs\n$")
        # Not one file of its own: the first coach's two logs, as they were.
        self.assertEqual(self.files_meanwhile, [TEAM + "-coach.log", TEAM + "-coach.ocl"])

    def test_the_first_coaches_to_the_end(self):
        self.assertEqual(self.first_status, 0, self.first_err[-2000:])
        self.assertEqual(self.card["end_reason"], "bye")
        self.assertEqual([r["reply"] for r in self.card["registration"]["refused"]], [])

    def test_the_first_ones_record_replays_identically(self):
        self.assertTrue(self.record.read_text().startswith(
            "(offline_log (version 14))\n(init l ok)\n(server_param "))
        self.assertEqual(self.replayed.returncode, 0, self.replayed.stderr[-2000:])
        self.assert_same_decisions(self.logs / (TEAM + "-coach.log"),
                                   self.dir / "replay" / (TEAM + "-coach.log"))


class AnotherProtocolReplayedWithoutItsVersion(SameAsLive):
    """At 13 the coach gives its goalie no type of its own; at 7 it cannot read the
    parameter messages the stand-in sends (those of protocol 14, whatever version
    registered), so it names nobody, where a reading at 14 would name every opponent."""

    VERSIONS = ("7", "13")

    @classmethod
    def setUpClass(cls):
        cls.runs = {}
        for version in cls.VERSIONS:
            folder = OUT / ("protocol_" + version)
            shutil.rmtree(folder, ignore_errors=True)
            logs = folder / "logs"
            logs.mkdir(parents=True)
            standin, port = start_standin(folder, {
                "name": "protocol_" + version, "seed": 4, "synchronous": True, "cycle_ms": 5,
                "half_time": 10, "before_kick_off_steps": 15, "connect_timeout_s": 10,
                "say": {"every": 0},
                "opponent_subs": [{"cycle": 0, "unum": 2, "type": 5},
                                  {"cycle": 0, "unum": 7, "type": 12}]})
            live = subprocess.run(coach_command(port, ["-v", version, "--offline_logging",
                                                       "--log_dir", str(logs)] + DEBUG),
                                  capture_output=True, text=True, errors="replace", timeout=60)
            standin.wait(timeout=30)
            again = replay(logs / (TEAM + "-coach.ocl"), folder / "replay", DEBUG)
            cls.runs[version] = (live, again, logs, folder / "replay")

    def test_the_replay_names_the_same_opponents_as_live(self):
        for version, (live, again, _, _) in self.runs.items():
            with self.subTest(version=version):
                self.assertEqual(live.returncode, 0, live.stderr[-2000:])
                self.assertEqual(again.returncode, 0, again.stderr[-2000:])
                self.assertIn("protocol %s, offline" % version, again.stdout)
                named = [l.split("] ", 1)[1] for l in live.stdout.splitlines()
                         if "determined opponent" in l]
                self.assertEqual([l.split("] ", 1)[1] for l in again.stdout.splitlines()
                                  if "determined opponent" in l], named)
                if version != "7":
                    self.assertGreaterEqual(len(named), 2)

    def test_the_replay_decides_as_live(self):
        for version, (_, _, logs, replayed) in self.runs.items():
            with self.subTest(version=version):
                self.assert_same_decisions(logs / (TEAM + "-coach.log"),
                                           replayed / (TEAM + "-coach.log"))


if __name__ == "__main__":
    sys.exit(match_test_main.run(sys.modules[__name__], __doc__))
