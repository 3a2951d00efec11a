#!/usr/bin/env bash
# The run command: installs what is missing, builds, and runs the coach.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"${JOBS:-2}" --target sample_coach
exec build/bin/sample_coach "$@"
