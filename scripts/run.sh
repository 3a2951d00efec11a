#!/usr/bin/env bash
# The run command: installs what is missing, builds, and coaches a match.
#
#   scripts/run.sh [--scenario NAME] [-- COACH_OPTIONS...]
#       No server named: starts the stand-in server on loopback, coaches a short match
#       against it, prints a summary of its scorecard and writes the match report
#       (build/match/report.html). Results go to build/match/.
#   scripts/run.sh --host HOST [--port PORT] [COACH_OPTIONS...]
#       Coaches against a real server instead (also when VORSK_SERVER_HOST is set).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    sed -n '4,8p' "$0" | sed 's/^# \{0,1\}//'
}

real_server=0
scenario=demo
coach_args=()
[[ -n "${VORSK_SERVER_HOST:-}" ]] && real_server=1
while [[ $# -gt 0 ]]; do
    case "$1" in
    -h | --help) usage; exit 0 ;;
    --host | --port) real_server=1; coach_args+=("$1" "${2:?$1 needs a value}"); shift 2 ;;
    --scenario) scenario="${2:?--scenario needs a name}"; shift 2 ;;
    --) shift; coach_args+=("$@"); break ;;
    *) coach_args+=("$1"); shift ;;
    esac
done

bash scripts/deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"${JOBS:-2}" --target sample_coach vorsk_report

if [[ $real_server -eq 1 ]]; then
    if [[ -n "${VORSK_SERVER_HOST:-}" ]]; then
        coach_args=(--host "$VORSK_SERVER_HOST" "${coach_args[@]}")
    fi
    exec build/bin/sample_coach "${coach_args[@]}"
fi

out=build/match
rm -rf "$out"
mkdir -p "$out"
out_abs="$(cd "$out" && pwd)"
echo "Coaching a short match against the stand-in server (scenario '$scenario')..."
status=0
# The coach records its offline client log, from which the report is made.
python3 tools/standin_server/run_match.py --scenario "$scenario" \
    --coach build/bin/sample_coach --out "$out" --summary -- \
    --use_team_graphic on --offline_logging on --log_dir "$out_abs" "${coach_args[@]}" || status=$?
echo "Traffic, scorecard and the coach's output are in $out/."

logs=("$out_abs"/*-coach.ocl)
if [[ -f "${logs[0]}" ]]; then
    truth=()
    [[ -f "$out_abs/truth.json" ]] && truth=(--truth "$out_abs/truth.json")
    if build/bin/vorsk_report "${logs[0]}" -o "$out_abs/report.html" "${truth[@]}" >/dev/null; then
        echo "Report: $out_abs/report.html"
    else
        status=1
    fi
else
    echo "No offline client log was written, so there is no report."
fi
exit $status
