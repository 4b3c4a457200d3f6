#!/usr/bin/env bash
# How long `nuvra --status` takes to answer while a clock runs (armed) in the session: from the
# start of the process to its end, the median and the slowest of the runs.
#
# Run it by hand inside the private test session (it starts a clock on its display and bus):
#   scripts/with-test-session.sh bench/status_latency.sh [--runs N] [NUVRA]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bench=status_latency
runs=20
nuvra=
while [[ $# -gt 0 ]]; do
    case $1 in
    --runs) runs=$2; shift 2 ;;
    *) nuvra=$1; shift ;;
    esac
done
nuvra=${nuvra:-$here/../build/app/nuvra}
source "$here/bench_common.sh"
require_built "$nuvra"
[[ -n "${HOME_FOR_TESTS:-}" ]] || { echo "$bench: run it inside scripts/with-test-session.sh" >&2; exit 2; }

# The clock, armed for a time far off so that nothing comes while measuring.
"$nuvra" --simulate --at "$(date -d '+6 hours' +%H:%M)" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 200); do
    "$nuvra" --status >/dev/null 2>&1 && break
    sleep 0.05
done
"$nuvra" --status >/dev/null || { echo "$bench: the clock did not arm" >&2; exit 1; }

# Each figure beside that of --version, which ends before any connection is made: on a busy
# machine most of either is starting the process.
measure() {
    local times=()
    for _ in $(seq "$runs"); do
        local start=$(date +%s%N)
        "$nuvra" "$1" >/dev/null || [[ $? -eq 1 ]]
        times+=($(( ($(date +%s%N) - start) / 1000 )))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk -v runs="$runs" -v what="$1" '
        { t[NR] = $1 }
        END {
            median = runs % 2 ? t[(runs + 1) / 2] : (t[runs / 2] + t[runs / 2 + 1]) / 2
            printf "nuvra %s, %d runs: median %.1f ms, slowest %.1f ms\n", what, runs,
                   median / 1000, t[runs] / 1000
        }'
}
measure --status
measure --version
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
