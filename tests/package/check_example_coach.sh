#!/usr/bin/env bash
# Builds examples/minimal_coach the way a team would (against the package installed from a
# vorsk build, outside both trees), runs its test and plays a short match with it against
# the stand-in server. The coach must register, decide on every cycle, follow the score, have each of
# its free-form messages accepted during play, and end by itself after the match.
#
#   tests/package/check_example_coach.sh BUILD_DIR [WORK_DIR]
#
# BUILD_DIR is a configured and built vorsk tree. WORK_DIR (default: a fresh temporary
# directory, removed afterwards) receives the prefix, the example's build and the match.
set -euo pipefail

source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
build_dir="$(cd "${1:?usage: $0 BUILD_DIR [WORK_DIR]}" && pwd)"
if [ $# -ge 2 ]; then
  work="$2"
  rm -rf "$work"
  mkdir -p "$work"
else
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
fi

# Shows a step's log when it fails; set -e then stops the script.
quiet() {
  local log="$1"
  shift
  "$@" >"$log" 2>&1 || { cat "$log" >&2; return 1; }
}

# The example is compiled by the compiler that built the library, warnings as errors.
cxx="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build_dir/CMakeCache.txt")"
quiet "$work/install.log" cmake --install "$build_dir" --prefix "$work/prefix"
quiet "$work/configure.log" cmake -S "$source_dir/examples/minimal_coach" -B "$work/build" \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror"
quiet "$work/build.log" cmake --build "$work/build" -j"${JOBS:-2}"
# The coach's own test, by messages alone, before it plays a match.
quiet "$work/test.log" "$work/build/minimal_coach_test"

# A synchronous match, so that the coach decides on every cycle however loaded the machine
# is, with one goal for the score to change.
cat >"$work/match.json" <<'EOF'
{
  "name": "minimal_coach",
  "seed": 3,
  "cycle_ms": 5,
  "synchronous": true,
  "half_time": 5,
  "before_kick_off_steps": 15,
  "connect_timeout_s": 10,
  "events": [{"cycle": 30, "type": "goal", "side": "l"}]
}
EOF
status=0
python3 "$source_dir/tools/standin_server/run_match.py" --scenario "$work/match.json" \
  --coach "$work/build/minimal_coach" --out "$work/match" --timeout 60 || status=$?

python3 - "$work/match" "$status" <<'EOF'
import json, re, sys
from pathlib import Path

out = Path(sys.argv[1])
problems = []
def check(ok, what):
    if not ok:
        problems.append(what)

result = json.loads((out / "result.json").read_text())
check(sys.argv[2] == "0", "run_match.py failed")
check(result["coach_ended_itself"] and result["coach_exit"] == 0,
      "the coach did not end by itself with status 0: %s" % result)
card = json.loads((out / "scorecard.json").read_text())
check(card["end_reason"] == "bye", "end reason %r, not bye" % card["end_reason"])
check(card["registration"]["registered"], "the coach did not register")
check(card["score"] == [1, 0], "score %r" % card["score"])
# A think that comes with time over may be answered by the goodbye instead.
thinks = card["sync"]["thinks"]
check(thinks > 100 and card["commands"].get("done", 0) in (thinks - 1, thinks),
      "not one decision per think: %r, %r" % (card["sync"], card["commands"]))
check(card["refused"] == [], "refused: %r" % card["refused"])
# Ten field players given the fastest types before kick-off, each type once.
chosen = card["first_substitution"]
check(sorted(u for u, _ in chosen) == list(range(2, 12)) and len({t for _, t in chosen}) == 10
      and 0 not in {t for _, t in chosen}, "first substitution %r" % chosen)

# One message per play-on window, each with the score of its time: the first before the
# goal, the others after it. The stand-in refuses what comes outside a window.
traffic = (out / "traffic.log").read_text()
send_period = int(re.search(r"\(freeform_send_period (\d+)\)", traffic).group(1))
said = []
cycle = None
for line in traffic.splitlines():
    seen = re.search(r" > \(see_global (\d+) ", line)
    cycle = int(seen.group(1)) if seen else cycle
    say = re.search(r' < \(say \(freeform "(.*)"\)\)$', line)
    if say:
        said.append((cycle, say.group(1)))
check(card["freeform"] == {"accepted": len(said), "refused": 0}, "free-form %r" % card["freeform"])
check(len(said) >= 2 and said[0][1] == "score 0-0" and said[0][0] < 30
      and all(text == "score 1-0" and cycle >= 30 for cycle, text in said[1:]),
      "said %r" % said)
check(all(b[0] - a[0] >= send_period for a, b in zip(said, said[1:])),
      "twice in one window: %r" % said)

lines = (out / "coach.out").read_text().splitlines()
check(any(" VARTEN_base 0-0 Opponents ball (" in l for l in lines), "no line before the goal")
check(any(" VARTEN_base 1-0 Opponents ball (" in l for l in lines), "no line after the goal")
check(not any(" not taken: " in l for l in lines), "the server refused something")
check(lines[-1:] and lines[-1].startswith("VARTEN_base coach: finished: time over, score VARTEN_base 1-0 "),
      "no end line saying the match ended at time over")
check(any(l.startswith("VARTEN_base coach: start: team VARTEN_base, server 127.0.0.1:") for l in lines),
      "no start line")
err = (out / "coach.err").read_text()
check(err == "", "the coach complained:\n" + err)

if problems:
    for name in ("coach.out", "coach.err", "standin.out"):
        sys.stderr.write("---- %s\n%s" % (name, (out / name).read_text()[-3000:]))
    sys.exit("minimal_coach: " + "; ".join(problems))
print("minimal_coach: %d decisions, score %d:%d, %d free-form messages, ended by %s in %.1f s"
      % (thinks, card["score"][0], card["score"][1], len(said),
         card["end_reason"], result["seconds"]))
EOF
