#!/usr/bin/env python3
"""A minimal coach program for testing the match driver: registers, switches the eye on,
asks for compression when told, answers thinks and says goodbye when time is up."""

import argparse
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from client import Coach  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host")
    ap.add_argument("--port", type=int)
    ap.add_argument("--team_name")
    ap.add_argument("--compression", type=int, default=0)
    args = ap.parse_args()
    coach = Coach(args.port)
    coach.register(team=args.team_name)
    coach.send("(eye on)")
    if args.compression:
        coach.send("(compression %d)" % args.compression)
        coach.recv_until(lambda m: m.startswith("(ok compression"))
        coach.level = args.compression
    coach.pump(lambda m: "referee time_up" in m, timeout=60)
    coach.send("(bye)")
    print("fake coach: finished at cycle %d" % coach.cycle)
    return 0


if __name__ == "__main__":
    sys.exit(main())
