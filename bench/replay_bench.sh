#!/usr/bin/env bash
# Replay benchmark: records a full-length match of the coach against the stand-in server
# (two halves of 3000 cycles in synchronous mode, a global view every cycle, every player's
# say message every cycle, referee announcements, substitutions on both sides, the logo
# uploaded before kick-off) with the offline client log on, then replays that log offline
# and reports wall time and peak resident memory of each replay.
#
#   bench/replay_bench.sh [--build DIR] [--work DIR] [--runs N] [--record]
#
#   --build DIR  build directory holding bin/sample_coach (default: build-rel), best Release
#   --work DIR   where the recording and the results are kept (default: /tmp/vorsk-replay)
#   --runs N     timed replays (default: 10)
#   --record     record the match again even when a recording exists
#
# The recording (about 15 MB of text) is made once in about 15 s and reused. Each replay must
# print what the coach printed during the match but for its start and end lines; the script
# exits 1 when it does not, when the match could not be recorded, or when a replay fails.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=build-rel
work=${TMPDIR:-/tmp}/vorsk-replay
runs=10
record=0
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --record) record=1; shift ;;
    *) echo "replay_bench: unknown argument '$1'" >&2; exit 2 ;;
    esac
done
case "$build" in /*) ;; *) build=$root/$build ;; esac
coach=$build/bin/sample_coach
team=VARTEN_base
match=$work/match
log=$match/$team-coach.ocl
wall_target=1.0
rss_target_kib=16384

if [ ! -x "$coach" ]; then
    echo "replay_bench: no coach at $coach (build it: cmake -S . -B build-rel" \
        "-DCMAKE_BUILD_TYPE=Release && cmake --build build-rel --target sample_coach)" >&2
    exit 1
fi
if [ ! -x /usr/bin/time ]; then
    echo "replay_bench: /usr/bin/time is missing (apt-get install time)" >&2
    exit 1
fi
mkdir -p "$work"

if [ "$record" = 1 ] || [ ! -s "$log" ] || [ ! -s "$match/coach.out" ]; then
    echo "Recording a full match against the stand-in into $match ..."
    rm -rf "$match"
    if ! python3 "$root/tools/standin_server/run_match.py" --scenario replay_long \
        --coach "$coach" --out "$match" --timeout 900 --summary \
        -- --use_team_graphic on --offline_logging --log_dir "$match"; then
        echo "replay_bench: the match did not end cleanly (see $match)" >&2
        exit 1
    fi
fi

echo "Recording: $log"
echo "  $(wc -l <"$log") lines, $(wc -c <"$log") bytes:" \
    "$(grep -c '^(see_global ' "$log") views," \
    "$(grep -c '^(hear [0-9]* (p ' "$log") player hear messages," \
    "$(grep -c '^(hear [0-9]* referee ' "$log") referee messages," \
    "$(grep -c '^(think)' "$log") think"

# The replay runs with the options of the match, so that it decides the same.
replay=("$coach" --offline_client_mode --team_name "$team" --use_team_graphic on
    --log_dir "$match")
"${replay[@]}" >"$work/replay.out" 2>"$work/replay.err"
# The start and end lines name the run (server or replay, why it ended): the rest must match.
decided() { grep -Ev '^[^ ]+ coach: (start|finished): ' "$1"; }
if ! diff -q <(decided "$match/coach.out") <(decided "$work/replay.out") >/dev/null; then
    echo "replay_bench: the replay printed other lines than the match:" >&2
    diff <(decided "$match/coach.out") <(decided "$work/replay.out") | head -20 >&2
    exit 1
fi

echo "Machine: $(nproc) cores, load $(uptime | sed 's/.*load average: //')"
echo "Replays (/usr/bin/time -v):"
walls=()
rsss=()
for ((i = 1; i <= runs; ++i)); do
    /usr/bin/time -v -o "$work/time.txt" "${replay[@]}" >/dev/null 2>&1
    # "Elapsed (wall clock) time (h:mm:ss or m:ss): 0:00.23"
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {
        n = split($NF, p, ":"); s = 0; for (k = 1; k <= n; ++k) s = s * 60 + p[k]; print s }' \
        "$work/time.txt")
    rss=$(awk -F': ' '/Maximum resident set size/ { print $NF }' "$work/time.txt")
    printf '  run %2d: %6.2f s wall, %6d KiB peak resident\n' "$i" "$wall" "$rss"
    walls+=("$wall")
    rsss+=("$rss")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
    print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
wall_med=$(median "${walls[@]}")
rss_max=$(printf '%s\n' "${rsss[@]}" | sort -n | tail -1)
verdict() { awk -v v="$1" -v t="$2" 'BEGIN { print (v < t) ? "met" : "MISSED" }'; }
echo "Median wall time: $wall_med s (target < $wall_target s: $(verdict "$wall_med" "$wall_target"))"
echo "Peak resident memory, largest run: $rss_max KiB (target < $rss_target_kib KiB:" \
    "$(verdict "$rss_max" "$rss_target_kib"))"

if command -v hyperfine >/dev/null; then
    echo "hyperfine:"
    hyperfine --warmup 2 --runs "$runs" --export-json "$work/hyperfine.json" \
        "${replay[*]}"
fi
