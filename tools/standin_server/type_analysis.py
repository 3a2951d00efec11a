#!/usr/bin/env python3
"""How fast and how well a coach names the opponents' player types, over whole matches
against the stand-in.

    type_analysis.py --coach build/bin/sample_coach [--scenario types_long]
                     [--seeds 1,2,3] [--modes default,precise] [--out DIR]
                     [--precise-within 30] [-- COACH OPTIONS...]

For every mode and seed it plays one match (run_match.py) with the scenario's seed replaced,
the mode "precise" adding --precise_type_analysis to the coach's options. The coach writes
each naming ("[c, s] TEAM Coach: determined opponent U type = T") and each restart of an
analysis on its standard output; the stand-in's scorecard holds the truth and the cycles a
coach analyses. Every type change the coach was told of opens an episode for that opponent,
which its first naming closes: correct, wrong, or none until the next change or the end.

Prints one row per mode: opponents (episodes), named correctly, wrong, undetermined,
restarts, and the analysed cycles from the change to the naming (median and worst).
Exit status 0 when every match ran to its end, no mode named a wrong type and, with
--precise-within N, precise mode named every opponent within N analysed cycles (an
opponent whose episode had fewer analysed cycles left may stay undetermined); 1 otherwise;
2 for bad arguments.
"""

import argparse
import json
import re
import statistics
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import run_match  # noqa: E402
from peer.scenario import load_scenario  # noqa: E402

MODES = {"default": [], "precise": ["--precise_type_analysis"]}

_NAMED = re.compile(r"^\[(\d+), (\d+)\] \S* ?Coach: determined opponent (\d+) type = (-?\d+)$")
_RESTART = re.compile(r"^\[(\d+), (\d+)\] \S* ?Coach: no player type for opponent (\d+)\. "
                      r"restart analysis\.$")


def coach_lines(text):
    """The coach's namings and restarts: [(time, unum, type or None)] in order."""
    found = []
    for line in text.splitlines():
        m = _NAMED.match(line)
        if m:
            found.append(((int(m.group(1)), int(m.group(2))), int(m.group(3)), int(m.group(4))))
            continue
        m = _RESTART.match(line)
        if m:
            found.append(((int(m.group(1)), int(m.group(2))), int(m.group(3)), None))
    return found


def analysed_between(periods, after, upto):
    """Analysed cycles c with after < c <= upto."""
    total = 0
    for first, last in periods:
        lo, hi = max(first, after + 1), min(last, upto)
        if lo <= hi:
            total += hi - lo + 1
    return total


def episodes(card, lines):
    """One entry per type change of an opponent the coach was told of."""
    coach_side = card["coach_side"]
    final = tuple(card["final_time"])
    periods = card.get("analysed_periods", [])
    changes = [s for s in card["opponent_substitutions"]
               if s["side"] != coach_side and not (s["by"] == "kick_off" and s["type"] == 0)]
    result = []
    for i, ch in enumerate(changes):
        start = (ch["cycle"], ch["stopped"])
        later = [(c["cycle"], c["stopped"]) for c in changes[i + 1:] if c["unum"] == ch["unum"]]
        end = later[0] if later else final
        own = [(t, typ) for t, unum, typ in lines if unum == ch["unum"] and start < t <= end]
        named = next(((t, typ) for t, typ in own if typ is not None), None)
        ep = {"unum": ch["unum"], "truth": ch["type"], "from": list(start),
              "restarts": sum(1 for t, typ in own if typ is None and (not named or t < named[0])),
              "analysed_available": analysed_between(periods, start[0], end[0])}
        if named is None:
            ep["status"] = "undetermined"
        else:
            ep["status"] = "correct" if named[1] == ch["type"] else "wrong"
            ep["named"] = named[1]
            ep["at"] = list(named[0])
            ep["analysed_cycles"] = analysed_between(periods, start[0], named[0][0])
        result.append(ep)
    return result


def play(coach, scenario, seed, mode, out, coach_options, timeout):
    sc = dict(scenario)
    sc["seed"] = seed
    out.mkdir(parents=True, exist_ok=True)
    path = out / "input-scenario.json"
    path.write_text(json.dumps(sc))
    status = run_match.main(["--scenario", str(path), "--coach", coach, "--out", str(out),
                             "--timeout", str(timeout), "--"] + MODES[mode] + coach_options)
    card_path = out / "scorecard.json"
    if status != 0 or not card_path.exists():
        return None
    card = json.loads(card_path.read_text())
    return episodes(card, coach_lines((out / "coach.out").read_text(errors="replace")))


ROW = "%-8s %9s %6s %6s %13s %9s %7s %6s"
HEAD = ("%-8s %9s %6s %6s %13s %9s %14s\n" % ("", "", "", "", "", "", "analysed cycles")
        + ROW % ("mode", "opponents", "named", "wrong", "undetermined", "restarts", "median",
                 "worst"))


def row(mode, eps):
    named = [e for e in eps if e["status"] == "correct"]
    cycles = sorted(e["analysed_cycles"] for e in named)
    median = "%g" % statistics.median(cycles) if cycles else "-"
    worst = "%d" % cycles[-1] if cycles else "-"
    return ROW % (mode, len(eps), len(named), sum(1 for e in eps if e["status"] == "wrong"),
                  sum(1 for e in eps if e["status"] == "undetermined"),
                  sum(e["restarts"] for e in eps), median, worst)


def main(argv=None):
    argv, coach_options = run_match.split_coach_options(sys.argv[1:] if argv is None else argv)
    ap = argparse.ArgumentParser(description="Measure the opponent type analysis in whole matches.")
    ap.add_argument("--coach", required=True, help="the coach program")
    ap.add_argument("--scenario", default="types_long")
    ap.add_argument("--seeds", default="1", help="comma-separated seeds, one match each")
    ap.add_argument("--modes", default="default,precise")
    ap.add_argument("--out", help="directory for every match's files (default: a temporary one)")
    ap.add_argument("--precise-within", type=int, default=None, metavar="N",
                    help="fail unless precise mode names every opponent within N analysed cycles")
    ap.add_argument("--timeout", type=float, default=600.0, help="limit for one match")
    args = ap.parse_args(argv)
    try:
        scenario = load_scenario(args.scenario)
        seeds = [int(s) for s in args.seeds.split(",") if s.strip()]
        modes = [m for m in args.modes.split(",") if m]
        if not seeds or not modes or any(m not in MODES for m in modes):
            raise ValueError("bad --seeds or --modes")
    except (OSError, ValueError) as exc:
        print("type_analysis: %s" % exc, file=sys.stderr)
        return 2

    with tempfile.TemporaryDirectory(prefix="type_analysis_") as tmp:
        base = Path(args.out) if args.out else Path(tmp)
        failures = []
        table = []
        details = {}
        for mode in modes:
            eps = []
            for seed in seeds:
                got = play(args.coach, scenario, seed, mode, base / ("%s-%d" % (mode, seed)),
                           coach_options, args.timeout)
                if got is None:
                    failures.append("%s seed %d: the match did not run to its end" % (mode, seed))
                    continue
                for e in got:
                    e["seed"] = seed
                eps += got
            details[mode] = eps
            table.append(row(mode, eps))
            for e in eps:
                if e["status"] == "wrong":
                    failures.append("%s seed %d: opponent %d is type %d, named %d at %s"
                                    % (mode, e["seed"], e["unum"], e["truth"], e["named"], e["at"]))
                elif mode == "precise" and args.precise_within is not None:
                    late = (e["status"] == "correct"
                            and e["analysed_cycles"] > args.precise_within)
                    missed = (e["status"] == "undetermined"
                              and e["analysed_available"] > args.precise_within)
                    if late or missed:
                        failures.append("precise seed %d: opponent %d (type %d, changed at %s) %s"
                                        % (e["seed"], e["unum"], e["truth"], e["from"],
                                           "named after %d analysed cycles" % e["analysed_cycles"]
                                           if late else "not named in %d analysed cycles"
                                           % e["analysed_available"]))
        if args.out:
            (base / "episodes.json").write_text(json.dumps(details, indent=1) + "\n")

    print("scenario %s, seeds %s" % (scenario["name"], ",".join(str(s) for s in seeds)))
    print(HEAD)
    for line in table:
        print(line)
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
