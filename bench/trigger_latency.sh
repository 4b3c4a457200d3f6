#!/usr/bin/env bash
# The end-to-end trigger latency: from the first instant of the armed minute to the first
# power-off request reaching the stand-in for systemd-logind, through the whole program (watcher,
# first-stage timer, XTEST keys, D-Bus call), repeated on fresh starts.
#
# Run it by hand inside the private test session, never on a real display (it types and clicks):
#   scripts/with-test-session.sh bench/trigger_latency.sh [options] [NUVRA]
#
#   NUVRA             the program to measure (default: build/app/nuvra of this tree)
#   --runs N          how many starts to measure (default 7)
#   --lead S          seconds from a start to its armed minute, enough to start the program
#                     and arm it (default 4)
#   --faketime PATH   the libfaketime preload library
#                     (default /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1)
#
# Each start runs under libfaketime with a fixed offset (FAKETIME="+S.NNNNNNNNN"): the program's
# clock is the real one plus S, so the armed minute begins at a real instant known to the
# microsecond. The "@date time" form would serve too, but it anchors the faked clock when the
# library starts inside the program, an instant seen from outside only to a few milliseconds.
# Monotonic time is left alone (FAKETIME_DONT_FAKE_MONOTONIC=1), so Qt's timers run normally.
# The keyboard focus is given to an xclock window before the minute, so the typed keys do not
# reach the clock itself. The stand-in stamps every call with CLOCK_REALTIME in milliseconds.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
runs=7
lead=4
faketime_lib=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
nuvra=

while [[ $# -gt 0 ]]; do
    case "$1" in
    --runs) runs=$2; shift 2 ;;
    --lead) lead=$2; shift 2 ;;
    --faketime) faketime_lib=$2; shift 2 ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "trigger_latency: unknown option $1" >&2; exit 2 ;;
    *) nuvra=$1; shift ;;
    esac
done

if [[ -z "${HOME_FOR_TESTS:-}" || -z "${DISPLAY:-}" || -z "${DBUS_SYSTEM_BUS_ADDRESS:-}" ]]; then
    echo "trigger_latency: run me inside scripts/with-test-session.sh; I type on \$DISPLAY and" \
        "ask for power-off on the system bus" >&2
    exit 2
fi
nuvra=${nuvra:-$here/../build/app/nuvra}
nuvra=$(realpath "$nuvra")
build=$(dirname "$(dirname "$nuvra")")
launcher=$build/bench/launch_until_mapped
stand_in=$build/tests/dbus/nuvra_dbus_stand_in
bench=trigger_latency
# shellcheck source=bench/bench_common.sh
source "$here/bench_common.sh"
require_built "$nuvra" "$launcher" "$stand_in"
[[ -r "$faketime_lib" ]] || { echo "trigger_latency: no libfaketime at $faketime_lib (scripts/install-deps.sh --tests)" >&2; exit 2; }
require_commands xclock xdotool

work=$(mktemp -d "$HOME_FOR_TESTS/trigger.XXXXXX")

start_logind_stand_in

start_mapped xclock xclock -analog -update 1
read -r _ xclock_window _ <<<"$started"

latencies=()
for ((run = 1; run <= runs; ++run)); do
    plan_minute "$lead"
    start_nuvra_typed
    click_attiva
    title=
    for _ in $(seq 50); do
        title=$(xdotool getwindowname "$nuvra_window")
        [[ "$title" == "Spengo alle $arm_at" ]] && break
        sleep 0.05
    done
    [[ "$title" == "Spengo alle $arm_at" ]] || { echo "trigger_latency: arming for $arm_at failed; the title is \"$title\"" >&2; exit 1; }
    xdotool windowfocus --sync "$xclock_window"

    require_time_before_minute
    wait_first_power_off "$(grep -c PowerOff "$log" || true)"
    stop_nuvra
    if [[ -z "$first" ]]; then
        echo "trigger_latency: run $run: no power-off request within 10 s of the minute;" \
            "is libfaketime taking effect on this build?" >&2
        exit 1
    fi
    latency=$((first - minute_real_ns / 1000000))
    latencies+=("$latency")
    printf 'run %d: armed for %s (faked clock +%s s), first PowerOff %d ms after the minute began\n' \
        "$run" "$arm_at" "$offset" "$latency"
done

printf '%s\n' "${latencies[@]}" | sort -n | awk -v goal=540 '{v[NR] = $1}
    END {
        median = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "\ntrigger latency over %d runs: median %g ms, min %d ms, max %d ms\n", NR, median, v[1], v[NR]
        printf "goal: every run under %d ms -> %s\n", goal, v[NR] < goal ? "met" : "MISSED"
    }'
