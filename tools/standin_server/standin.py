#!/usr/bin/env python3
"""Stand-in for the simulator server's online-coach side.

    standin.py --scenario FILE [--port 0] [--port-file PATH] [--scorecard OUT.json]
    standin.py --summary OUT.json

Plays one scripted match against a coach on loopback and writes a scorecard. With
--port 0 a free port is chosen and written to the port file (tests can run in parallel).
Exit status: 0 after a match (whatever the coach did), 2 for bad arguments or a bad
scenario, 3 when no coach registered in time.
"""

import argparse
import json
import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from peer.scenario import load_scenario  # noqa: E402
from peer.scorecard import summary_text  # noqa: E402
from peer.server import StandinServer  # noqa: E402


def write_atomically(path, text):
    tmp = "%s.tmp%d" % (path, os.getpid())
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv=None):
    ap = argparse.ArgumentParser(description="Stand-in server for the online coach.")
    ap.add_argument("--scenario", help="scenario JSON file, or a name in the scenarios folder")
    ap.add_argument("--host", default="127.0.0.1", help="address to bind (default 127.0.0.1)")
    ap.add_argument("--port", type=int, default=6002, help="well-known coach port; 0 picks a free one")
    ap.add_argument("--port-file", help="write the bound port here once listening")
    ap.add_argument("--scorecard", help="write the scorecard JSON here")
    ap.add_argument("--seed", type=int, help="override the scenario's seed")
    ap.add_argument("--params", help="file with the server's parameter messages")
    ap.add_argument("--log", help="write every datagram sent and received to this file")
    ap.add_argument("--delivered", help="write every message text that reached the coach here")
    ap.add_argument("--summary", metavar="SCORECARD", help="print a summary of a scorecard and exit")
    args = ap.parse_args(argv)

    if args.summary:
        try:
            card = json.loads(Path(args.summary).read_text(encoding="utf-8"))
        except (OSError, ValueError) as exc:
            print("standin: cannot read scorecard: %s" % exc, file=sys.stderr)
            return 2
        sys.stdout.write(summary_text(card))
        return 0
    if not args.scenario:
        ap.error("--scenario or --summary is required")
    try:
        scenario = load_scenario(args.scenario)
        if args.seed is not None:
            scenario["seed"] = args.seed
        server = StandinServer(scenario, args.host, args.port, args.params, args.log,
                               args.delivered)
    except (OSError, ValueError, KeyError) as exc:
        print("standin: %s" % exc, file=sys.stderr)
        return 2
    if args.port_file:
        write_atomically(args.port_file, "%d\n" % server.port)
    print("standin: scenario '%s' listening on %s:%d" % (scenario["name"], args.host, server.port),
          flush=True)
    card = server.run()
    text = json.dumps(card, indent=1, sort_keys=False) + "\n"
    if args.scorecard:
        write_atomically(args.scorecard, text)
    print("standin: match ended (%s) at cycle %d" % (card["end_reason"], card["final_time"][0]),
          flush=True)
    return 3 if card["end_reason"] == "no_coach" else 0


if __name__ == "__main__":
    sys.exit(main())
