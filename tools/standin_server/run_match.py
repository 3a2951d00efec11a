#!/usr/bin/env python3
"""Play one match of a coach program against the stand-in and keep everything it left.

    run_match.py --scenario NAME --coach build/bin/sample_coach --out DIR [--summary]
                 [--timeout SECONDS] [-- COACH OPTIONS...]

Starts the stand-in on a free loopback port, then the coach with --host, --port and
--team_name (from the scenario) followed by the given coach options, both with the
output directory as working directory. Writes DIR/scorecard.json, DIR/traffic.log,
DIR/delivered.log (every message text that reached the coach), DIR/coach.out,
DIR/coach.err, DIR/standin.out, DIR/result.json (exit statuses, durations, whether the
time limit struck) and DIR/truth.json (each opponent's true type at the end,
{"opponent_types": {"U": T, ...}}, as vorsk_report --truth reads it, and his types as they
changed, "opponent_type_history": {"U": [[CYCLE, T], ...]}). Exit status 0 when
both programs ended by themselves with status 0 in time, 1 otherwise, 2 for bad arguments.
"""

import argparse
import json
import os
import signal
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

from peer.scenario import load_scenario  # noqa: E402
from peer.scorecard import summary_text  # noqa: E402


def stop(proc):
    """End one program we started: first politely, then for good."""
    if proc.poll() is not None:
        return
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=3)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def split_coach_options(argv):
    """The arguments before "--", and the coach's options after it."""
    if "--" not in argv:
        return list(argv), []
    cut = argv.index("--")
    return argv[:cut], argv[cut + 1:]


def write_truth(out):
    """truth.json beside the scorecard: each opponent's true type at the end of the match,
    and his types as they changed ([cycle, type] pairs, a type the player had from that
    cycle on; 0 from the start for a player nobody changed)."""
    try:
        card = json.loads((out / "scorecard.json").read_text())
    except (OSError, ValueError):
        return
    opponents = {unum: entry for unum, entry in card.get("opponents", {}).items()
                 if isinstance(entry, dict) and "truth" in entry}
    types = {unum: entry["truth"] for unum, entry in opponents.items()}
    history = {}
    for unum, entry in opponents.items():
        changes = [[c["cycle"], c["type"]] for c in entry.get("changes", [])
                   if isinstance(c, dict) and "cycle" in c and "type" in c]
        if not changes or changes[0][0] > 0:
            changes.insert(0, [0, 0])
        history[unum] = changes
    (out / "truth.json").write_text(
        json.dumps({"opponent_types": types, "opponent_type_history": history}, indent=1) + "\n")


def main(argv=None):
    argv, coach_args = split_coach_options(sys.argv[1:] if argv is None else argv)
    ap = argparse.ArgumentParser(description="Run a coach against the stand-in server.")
    ap.add_argument("--scenario", required=True)
    ap.add_argument("--coach", required=True, help="the coach program")
    ap.add_argument("--out", required=True, help="directory for the results")
    ap.add_argument("--timeout", type=float, default=180.0, help="limit for the whole match")
    ap.add_argument("--summary", action="store_true", help="print the scorecard's summary")
    args = ap.parse_args(argv)
    try:
        scenario = load_scenario(args.scenario)
    except (OSError, ValueError) as exc:
        print("run_match: %s" % exc, file=sys.stderr)
        return 2
    out = Path(args.out).resolve()
    out.mkdir(parents=True, exist_ok=True)
    for name in ("port", "scorecard.json", "truth.json"):
        if (out / name).exists():
            (out / name).unlink()
    scenario_path = out / "scenario.json"
    scenario_path.write_text(json.dumps(scenario, indent=1))
    start = time.monotonic()
    standin = subprocess.Popen(
        [sys.executable, str(HERE / "standin.py"), "--scenario", str(scenario_path), "--port", "0",
         "--port-file", str(out / "port"), "--scorecard", str(out / "scorecard.json"),
         "--log", str(out / "traffic.log"), "--delivered", str(out / "delivered.log")],
        cwd=out, stdout=open(out / "standin.out", "w"), stderr=subprocess.STDOUT)
    while not (out / "port").exists() and standin.poll() is None and time.monotonic() - start < 10:
        time.sleep(0.01)
    if not (out / "port").exists():
        stop(standin)
        print("run_match: the stand-in did not start (see %s)" % (out / "standin.out"), file=sys.stderr)
        return 1
    port = (out / "port").read_text().strip()
    team = scenario["teams"][scenario["coach_team"]]
    coach_cmd = [str(Path(args.coach).resolve()), "--host", "127.0.0.1", "--port", port,
                 "--team_name", team] + coach_args
    coach = subprocess.Popen(coach_cmd, cwd=out, stdout=open(out / "coach.out", "w"),
                             stderr=open(out / "coach.err", "w"))
    deadline = start + args.timeout
    timed_out = False
    coach_seconds = None
    for proc in (coach, standin):
        try:
            proc.wait(timeout=max(0.1, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            timed_out = True
            break
        if proc is coach:
            coach_seconds = round(time.monotonic() - start, 2)
    coach_ended_itself = coach.poll() is not None
    stop(coach)
    stop(standin)
    result = {"coach_command": coach_cmd, "coach_exit": coach.returncode,
              "coach_ended_itself": coach_ended_itself, "standin_exit": standin.returncode,
              "timed_out": timed_out, "seconds": round(time.monotonic() - start, 2),
              "coach_seconds": coach_seconds}
    (out / "result.json").write_text(json.dumps(result, indent=1) + "\n")
    if (out / "scorecard.json").exists():
        write_truth(out)
    if args.summary and (out / "scorecard.json").exists():
        sys.stdout.write(summary_text(json.loads((out / "scorecard.json").read_text())))
    ok = not timed_out and coach_ended_itself and coach.returncode == 0 and standin.returncode == 0
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
