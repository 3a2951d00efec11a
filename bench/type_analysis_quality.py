#!/usr/bin/env python3
"""The opponent-type analysis over whole recorded matches, in both analyses: what it names,
what it gives up, and how fast.

    type_analysis_quality.py --coach build/bin/sample_coach [--check] [--markdown]
                             [--record] [--keep DIR]

Each case is a coach's offline client log and the opponents' true types (a truth file as the
stand-in's run_match.py writes it: "opponent_types", and "opponent_type_history" with
[cycle, type] pairs where types changed). The coach replays each log offline, once with the
default and once with the precise analysis, and its standard output is read: every naming
("determined opponent U type = T"), every analysis that ran out of types ("no player type
for opponent U") and every name given up ("opponent U moves unlike type T").

Cases: the whole real-server match of tests/data/real-server/long-match; the same with every
number of every view rounded to 0.0001 (as views rebuilt from a game log come); and the
stand-in matches of tests/data/recorded/: one whose description of player type 14 was lost
(and an opponent plays type 14), one whose opponents were substituted without the coach
hearing of it.

Per case and analysis:
- wrong: namings of a type the opponent did not have at that cycle;
- given up: analyses that ran out of types (the true one among those ruled out) and true
  names given up;
- named at end: opponents ever substituted whose last name is their type at the end;
- analysed cycles to the first right name, from each type change (median and worst): cycles
  of play on, kick-in, free kick, corner kick or goal kick whose view followed the view of the
  cycle before in the same play mode (those the analysis compares).

--check: exit 1 unless every case has 0 wrong and 0 given up, and the precise analysis names
every substituted opponent at the end. --record: plays the stand-in matches again (their
scenarios types_lost and types_untold) and stores their logs and truth. --keep DIR: leaves
the replays' output there.
"""

import argparse
import gzip
import json
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
REAL = ROOT / "tests" / "data" / "real-server" / "long-match"
RECORDED = ROOT / "tests" / "data" / "recorded"
MODES = {"default": [], "precise": ["--precise_type_analysis", "on"]}

# (name, log, truth, team, rounded)
CASES = [
    ("real match", REAL / "Lefties-coach.ocl.gz", REAL / "truth.json", "Lefties", False),
    ("real match, views to 0.0001", REAL / "Lefties-coach.ocl.gz", REAL / "truth.json",
     "Lefties", True),
    ("stand-in, type 14 lost", RECORDED / "types_lost-coach.ocl.gz",
     RECORDED / "types_lost-truth.json", "VARTEN_base", False),
    ("stand-in, untold substitutions", RECORDED / "types_untold-coach.ocl.gz",
     RECORDED / "types_untold-truth.json", "VARTEN_base", False),
]
SCENARIOS = {"types_lost": "types_lost", "types_untold": "types_untold"}

_TIME = r"^\[(\d+), (\d+)\] \S* ?Coach: "
_NAMED = re.compile(_TIME + r"determined opponent (\d+) type = (-?\d+)$")
_RAN_OUT = re.compile(_TIME + r"no player type for opponent (\d+)\. restart analysis\.$")
_GIVEN_UP = re.compile(_TIME + r"opponent (\d+) moves unlike type (-?\d+)\. restart analysis\.$")
_NUMBER = re.compile(r"(?<=[ (])(-?\d+\.\d+(?:e[-+]?\d+)?|-?\d+e[-+]?\d+)(?=[ )])")
_ANALYSABLE = ("kick_in_", "corner_kick_", "goal_kick_", "free_kick_")


def read_log(path):
    opener = gzip.open if str(path).endswith(".gz") else open
    with opener(path, "rt", encoding="utf-8", errors="replace") as f:
        return f.read().splitlines()


def rounded(lines):
    """Every number with a fraction or an exponent in every view, to 0.0001."""
    def four(m):
        text = "%.4f" % float(m.group(1))
        text = text.rstrip("0").rstrip(".")
        return "0" if text in ("-0", "") else text
    return [_NUMBER.sub(four, line) if line.startswith("(see_global ") else line
            for line in lines]


def analysed_cycles(lines):
    """The cycles whose view the analysis compares with the one before."""
    mode = "before_kick_off"
    prev = None  # (cycle, mode) of the last view
    cycles = []
    for line in lines:
        if line.startswith("(hear ") and " referee " in line:
            word = line.split(" referee ", 1)[1].rstrip(")")
            if not re.match(r"(yellow|red)_card_", word):
                mode = word
        elif line.startswith("(see_global "):
            try:
                cycle = int(line.split()[1])
            except (IndexError, ValueError):
                continue
            free = mode == "play_on" or (mode.startswith(_ANALYSABLE)
                                         and not mode.startswith("free_kick_fault"))
            if prev and prev[0] + 1 == cycle and prev[1] == mode and free:
                cycles.append(cycle)
            prev = (cycle, mode)
    return cycles


def truth_of(truth):
    """unum -> [(from_cycle, type)], ordered."""
    history = truth.get("opponent_type_history")
    if history:
        return {int(u): sorted((int(c), int(t)) for c, t in h) for u, h in history.items()}
    return {int(u): [(0, int(t))] for u, t in truth["opponent_types"].items()}


def type_at(history, cycle):
    current = history[0][1]
    for start, tid in history:
        if start <= cycle:
            current = tid
    return current


def score(output, truth, analysed):
    history = truth_of(truth)
    names = {}
    wrong, given_up, first_right = [], [], {}
    for line in output.splitlines():
        m = _NAMED.match(line)
        if m:
            cycle, unum, tid = int(m.group(1)), int(m.group(3)), int(m.group(4))
            names[unum] = tid
            true = type_at(history[unum], cycle)
            if tid != true:
                wrong.append((cycle, unum, tid, true))
            else:
                first_right.setdefault((unum, true), cycle)
            continue
        m = _RAN_OUT.match(line)
        if m:
            given_up.append((int(m.group(1)), int(m.group(3)), "ran out"))
            names.pop(int(m.group(3)), None)
            continue
        m = _GIVEN_UP.match(line)
        if m:
            cycle, unum, tid = int(m.group(1)), int(m.group(3)), int(m.group(4))
            if tid == type_at(history[unum], cycle):
                given_up.append((cycle, unum, "gave up %d" % tid))
            names.pop(unum, None)
    substituted = [u for u, h in history.items() if any(t != 0 for _, t in h)]
    named = [u for u in substituted if names.get(u) == history[u][-1][1]]
    # Each type change opens an episode; the first right name of that type closes it.
    speeds = []
    for unum in substituted:
        for start, tid in history[unum]:
            cycle = first_right.get((unum, tid))
            if cycle is not None and cycle >= start:
                speeds.append(sum(1 for c in analysed if start < c <= cycle))
    return {"wrong": wrong, "given_up": given_up, "substituted": len(substituted),
            "named": len(named), "speeds": speeds}


def replay(coach, lines, team, extra, work):
    folder = Path(tempfile.mkdtemp(dir=work))
    (folder / ("%s-coach.ocl" % team)).write_text("\n".join(lines) + "\n", encoding="utf-8")
    run = subprocess.run([str(coach), "-t", team, "--offline_client_mode", "on", "--log_dir",
                          str(folder)] + extra, capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        raise RuntimeError("the replay of %s ended with status %d: %s"
                           % (team, run.returncode, run.stderr[-500:]))
    (folder / "replay.out").write_text(run.stdout)
    return run.stdout


def record(coach):
    RECORDED.mkdir(parents=True, exist_ok=True)
    for name, scenario in SCENARIOS.items():
        out = Path(tempfile.mkdtemp(prefix="vorsk-%s-" % name))
        run = subprocess.run([sys.executable, str(ROOT / "tools" / "standin_server" / "run_match.py"),
                              "--scenario", scenario, "--coach", str(coach), "--out", str(out),
                              "--", "--offline_logging", "on", "--log_dir", str(out)])
        if run.returncode != 0:
            sys.exit("type_analysis_quality: the %s match did not end cleanly (see %s)"
                     % (name, out))
        log = next(out.glob("*-coach.ocl"))
        with open(log, "rb") as src, gzip.open(RECORDED / ("%s-coach.ocl.gz" % name), "wb") as dst:
            shutil.copyfileobj(src, dst)
        shutil.copy(out / "truth.json", RECORDED / ("%s-truth.json" % name))


def figures(speeds):
    if not speeds:
        return "-", "-"
    return str(int(statistics.median_low(speeds))), str(max(speeds))


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--coach", required=True, type=Path)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--markdown", action="store_true")
    parser.add_argument("--record", action="store_true")
    parser.add_argument("--keep", type=Path)
    args = parser.parse_args(argv)
    if args.record:
        record(args.coach)

    work = Path(tempfile.mkdtemp(prefix="vorsk-quality-")) if not args.keep else args.keep
    work.mkdir(parents=True, exist_ok=True)
    rows, failures = [], []
    try:
        for name, log, truth_path, team, round_views in CASES:
            lines = read_log(log)
            if round_views:
                lines = rounded(lines)
            truth = json.loads(truth_path.read_text(encoding="utf-8-sig"))
            analysed = analysed_cycles(lines)
            for mode, extra in MODES.items():
                result = score(replay(args.coach, lines, team, extra, work), truth, analysed)
                median, worst = figures(result["speeds"])
                rows.append((name, mode, len(result["wrong"]), len(result["given_up"]),
                             "%d of %d" % (result["named"], result["substituted"]), median,
                             worst))
                if result["wrong"] or result["given_up"]:
                    failures.append("%s, %s: wrong %s, given up %s"
                                    % (name, mode, result["wrong"][:5], result["given_up"][:5]))
                if mode == "precise" and result["named"] < result["substituted"]:
                    failures.append("%s, precise: %d of %d named at the end"
                                    % (name, result["named"], result["substituted"]))
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)

    head = ("case", "analysis", "wrong names", "true types given up", "named at the end",
            "analysed cycles to the first right name, median", "worst")
    if args.markdown:
        print("| " + " | ".join(head) + " |")
        print("|" + "---|" * len(head))
        for row in rows:
            print("| " + " | ".join(str(x) for x in row) + " |")
    else:
        for row in rows:
            print("%-32s %-8s wrong %d, given up %d, named %s, cycles to the name %s (worst %s)"
                  % row)
    if args.check and failures:
        print("\n".join(failures), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
