#!/usr/bin/env bash
# The test command: installs what is missing, then builds and runs the whole suite twice,
# once plainly and once under AddressSanitizer and UndefinedBehaviorSanitizer, then runs the
# stages below (the example coach, the fuzz smoke).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

jobs="${JOBS:-2}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

suite() {
  local dir="$1"
  shift
  echo "== $dir: configure, build, test"
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" -j"$jobs" --output-on-failure
}

# The example coach, built out of tree against a fresh install of the plain build and
# played in a short match against the stand-in server.
example_coach() {
  echo "== example coach: installed package, out-of-tree build, a short match"
  bash tests/package/check_example_coach.sh build
}

# Every fuzz target built with clang and given a few thousand fixed-seed runs on its
# committed seeds, so that a parser that regressed on hostile input fails here.
fuzz_smoke() {
  FUZZ_JOBS="$jobs" bash scripts/fuzz.sh --smoke
}

suite build
suite build-asan -DVORSK_SANITIZE=ON -DVORSK_BUILD_BENCH=OFF
example_coach
fuzz_smoke
echo "== all tests passed"
