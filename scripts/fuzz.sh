#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer) in
# build-fuzz and runs them.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   run each target SECONDS (default 60) and keep what
#                                           it learns in build-fuzz/corpus/TARGET
#   scripts/fuzz.sh --smoke [TARGET...]     a few thousand fixed-seed runs per target on the
#                                           committed seeds only (the test command's stage)
#
# TARGET is a name such as global_visual_sensor_fuzz (default: all of fuzz/*_fuzz.cpp).
# FUZZ_JOBS=N runs N targets at the same time (default 1). FUZZ_TIMEOUT=S is the wall-clock
# seconds one input may take before it counts as a hang (default 10); raise it when the
# fuzzers run niced on a busy machine, where a quick input can wait long for the CPU, and
# read the real slowest input in the log (stat::slowest_unit_time_sec). The committed seeds in
# fuzz/corpus/TARGET are read, never written. A crash, leak, sanitizer report or time-out
# leaves its input in build-fuzz/artifacts/ and makes the command fail; replay it with
#   build-fuzz/bin/TARGET build-fuzz/artifacts/TARGET-crash-...
set -euo pipefail
cd "$(dirname "$0")/.."

mode=long
seconds=60
if [[ "${1:-}" == "--smoke" ]]; then
  mode=smoke
  shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds="$1"
  shift
fi
jobs="${FUZZ_JOBS:-1}"
smoke_runs="${FUZZ_SMOKE_RUNS:-2000}"
dir=build-fuzz

if [[ $# -gt 0 ]]; then
  targets=("$@")
else
  targets=()
  for src in fuzz/*_fuzz.cpp; do
    targets+=("$(basename "$src" .cpp)")
  done
fi

echo "== $dir: configure, build ${#targets[@]} fuzz targets"
cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DVORSK_FUZZ=ON \
  -DVORSK_BUILD_TESTS=OFF -DVORSK_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j"${JOBS:-2}" --target "${targets[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p "$dir/artifacts" "$dir/logs"

# One target; its log ends with libFuzzer's final statistics.
run_one() {
  local t="$1" corpus
  local -a opts=("-timeout=${FUZZ_TIMEOUT:-10}" -print_final_stats=1 "-artifact_prefix=$dir/artifacts/$t-")
  if [[ "$mode" == smoke ]]; then
    corpus="$dir/smoke/$t" # thrown away, so every smoke starts from the same seeds
    rm -rf "$corpus"
    opts+=(-runs="$smoke_runs" -seed=1)
  else
    corpus="$dir/corpus/$t"
    opts+=(-max_total_time="$seconds")
  fi
  mkdir -p "$corpus"
  "$dir/bin/$t" "${opts[@]}" "$corpus" "fuzz/corpus/$t" >"$dir/logs/$t.log" 2>&1
}

summary() {
  local t="$1" status="$2" runs rate
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/logs/$t.log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/logs/$t.log")
  printf '%-28s %-6s runs=%-10s exec/s=%s\n' "$t" "$status" "${runs:-?}" "${rate:-?}"
}

failed=0
pids=()
names=()
finish() { # waits for the oldest running target
  local status=ok
  wait "${pids[0]}" || status=FAILED
  summary "${names[0]}" "$status"
  if [[ "$status" != ok ]]; then
    failed=1
    grep -E 'ERROR|SUMMARY|runtime error|ALARM|leak' "$dir/logs/${names[0]}.log" | head -5 || true
  fi
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
}

if [[ "$mode" == smoke ]]; then
  echo "== fuzz smoke: $smoke_runs runs per target, $jobs at a time"
else
  echo "== fuzzing: ${seconds}s per target, $jobs at a time"
fi
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=("$!")
  names+=("$t")
  if [[ ${#pids[@]} -ge $jobs ]]; then
    finish
  fi
done
while [[ ${#pids[@]} -gt 0 ]]; do
  finish
done

if [[ $failed -ne 0 ]]; then
  echo "== fuzzing found faults: see $dir/logs/ and $dir/artifacts/"
  exit 1
fi
echo "== fuzzing: no faults"
