"""Fault injection as the coach receives it, and the command-line program."""

import json
import os
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

from client import Client, Coach, ServerThread  # noqa: E402

STANDIN = HERE.parent / "standin.py"


class Faults(unittest.TestCase):
    def test_each_fault_reaches_the_coach_as_scripted(self):
        st = ServerThread({"cycle_ms": 5, "half_time": 2, "before_kick_off_steps": 3,
                           "faults": [{"cycle": 3, "type": "garbage", "count": 4},
                                      {"cycle": 4, "type": "truncated"},
                                      {"cycle": 5, "type": "nul_cut"},
                                      {"cycle": 6, "type": "duplicate"},
                                      {"cycle": 7, "type": "out_of_order"},
                                      {"cycle": 9, "type": "silence", "seconds": 0.3}]})
        coach = Client(st.port)
        coach.register()
        coach.send("(eye on)")
        got = []
        deadline = time.monotonic() + 3.0
        while time.monotonic() < deadline:
            try:
                data, _ = coach.sock.recvfrom(65536)
            except OSError:
                break
            got.append((time.monotonic(), data))
            if b"referee time_up" in data:
                break
        coach.send("(bye)")
        card = st.join()
        datagrams = [d for _, d in got]
        views = [d.split(b" ", 2)[1] for d in datagrams if d.startswith(b"(see_global ")]
        self.assertGreaterEqual(sum(not d.endswith(b"\0") for d in datagrams), 2)
        self.assertTrue(any(d.startswith(b"(see_global 4 ") and not d.endswith(b"\0")
                            for d in datagrams), "truncated view")
        self.assertTrue(any(b"\0junk" in d for d in datagrams), "message cut at the NUL")
        self.assertEqual(views.count(b"6"), 2, "duplicate view")
        self.assertLess(views.index(b"8"), views.index(b"7"), "out-of-order views")
        gaps = [b - a for (a, _), (b, _) in zip(got, got[1:])]
        self.assertGreaterEqual(max(gaps), 0.25, "silence")
        self.assertEqual([f["type"] for f in card["faults_injected"]],
                         ["garbage", "truncated", "nul_cut", "duplicate", "out_of_order", "silence"])


class CommandLine(unittest.TestCase):
    def _run(self, *args, wait=True):
        proc = subprocess.Popen([sys.executable, str(STANDIN)] + list(args),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if wait:
            out, err = proc.communicate(timeout=30)
            return proc.returncode, out, err
        return proc

    def test_match_scorecard_and_summary(self):
        with tempfile.TemporaryDirectory() as tmp:
            scenario = os.path.join(tmp, "s.json")
            Path(scenario).write_text(json.dumps({"cycle_ms": 5, "half_time": 3,
                                                  "before_kick_off_steps": 5}))
            port_file, card_file = os.path.join(tmp, "port"), os.path.join(tmp, "card.json")
            proc = self._run("--scenario", scenario, "--port", "0", "--port-file", port_file,
                             "--scorecard", card_file, wait=False)
            deadline = time.monotonic() + 10
            while not os.path.exists(port_file) and time.monotonic() < deadline:
                time.sleep(0.01)
            coach = Coach(int(Path(port_file).read_text()))
            coach.register()
            coach.send("(eye on)")
            coach.pump(lambda m: "referee time_up" in m)
            coach.send("(bye)")
            out, _ = proc.communicate(timeout=20)
            self.assertEqual(proc.returncode, 0, out)
            card = json.loads(Path(card_file).read_text())
            self.assertEqual(card["end_reason"], "bye")
            self.assertEqual(card["final_time"][0], 60)
            code, summary, _ = self._run("--summary", card_file)
            self.assertEqual(code, 0)
            self.assertIn("Match VARTEN_base 0 : 0 Opponents", summary)
            self.assertIn("ended at cycle 60 (bye)", summary)

    def test_bad_scenario_and_no_coach(self):
        code, _, err = self._run("--scenario", json.dumps({"cycle_ms": 5}))
        self.assertEqual(code, 2)
        with tempfile.TemporaryDirectory() as tmp:
            bad = os.path.join(tmp, "bad.json")
            Path(bad).write_text(json.dumps({"cycle_msec": 5}))
            code, _, err = self._run("--scenario", bad, "--port", "0")
            self.assertEqual(code, 2)
            self.assertIn("unknown scenario key 'cycle_msec'", err)
            lonely = os.path.join(tmp, "lonely.json")
            Path(lonely).write_text(json.dumps({"connect_timeout_s": 0.2}))
            card_file = os.path.join(tmp, "card.json")
            code, _, _ = self._run("--scenario", lonely, "--port", "0", "--scorecard", card_file)
            self.assertEqual(code, 3)
            self.assertFalse(json.loads(Path(card_file).read_text())["registration"]["registered"])


if __name__ == "__main__":
    unittest.main()


class MatchDriver(unittest.TestCase):
    def test_runs_a_coach_program_and_keeps_the_results(self):
        with tempfile.TemporaryDirectory() as tmp:
            proc = subprocess.run(
                [sys.executable, str(HERE.parent / "run_match.py"), "--scenario", "quick",
                 "--coach", str(HERE / "fake_coach.py"), "--out", tmp, "--summary",
                 "--timeout", "30", "--", "--compression", "1"],
                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)
            self.assertEqual(proc.returncode, 0, proc.stderr)
            self.assertIn("compression 1", proc.stdout)
            result = json.loads(Path(tmp, "result.json").read_text())
            self.assertEqual((result["coach_exit"], result["standin_exit"]), (0, 0))
            self.assertIn("--team_name", result["coach_command"])
            self.assertIn("fake coach: finished", Path(tmp, "coach.out").read_text())
            self.assertTrue(Path(tmp, "traffic.log").stat().st_size > 0)
