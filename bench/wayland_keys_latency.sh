#!/usr/bin/env bash
# The keys' way through the desktop portal of a real Wayland desktop, timed: from the first
# instant of the armed minute to the first and to the last key of the closing sequence reaching
# a native Wayland window (wev), between those two keys (the first stage's tick is a moment
# before the first key), and on to the first power-off request; and, on KDE, which grants
# the keyboard without a dialog, from the click on Attiva to the portal's answer to Start (the
# remote desktop session ready). Repeated on fresh starts.
#
# Run it inside the desktop of scripts/with-wayland-desktop.sh, never on a real display (it types
# and clicks):
#   scripts/with-wayland-desktop.sh kde bench/wayland_keys_latency.sh [options] [NUVRA]
#   scripts/with-wayland-desktop.sh gnome bench/wayland_keys_latency.sh [options] [NUVRA]
#
#   NUVRA             the program to measure (default: build/app/nuvra of this tree)
#   --runs N          how many starts to measure (default 5)
#   --lead S          seconds from a start to its armed minute, enough to start the program, arm
#                     it and (GNOME) answer the portal's dialog (default 5 on KDE, 10 on GNOME)
#   --faketime PATH   the libfaketime preload library
#                     (default /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1)
#
# The program's clock is the real one plus a fixed offset (as in bench/trigger_latency.sh), so
# the armed minute begins at a real instant known to the microsecond. Each line wev writes is
# stamped with the real clock as it is read from wev's output; the stand-in for logind stamps
# each call; dbus-monitor stamps the portal's messages on the private session bus. On GNOME the
# dialog is answered through mutter's own remote desktop API (nuvra_mutter_input), as the tests
# do.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
runs=5
lead=
faketime_lib=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
nuvra=

while [[ $# -gt 0 ]]; do
    case "$1" in
    --runs) runs=$2; shift 2 ;;
    --lead) lead=$2; shift 2 ;;
    --faketime) faketime_lib=$2; shift 2 ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "wayland_keys_latency: unknown option $1" >&2; exit 2 ;;
    *) nuvra=$1; shift ;;
    esac
done

desktop=${NUVRA_WAYLAND_DESKTOP:-}
if [[ -z "$desktop" || -z "${HOME_FOR_TESTS:-}" ]]; then
    echo "wayland_keys_latency: run me inside scripts/with-wayland-desktop.sh kde|gnome; I type" \
        "and click there" >&2
    exit 2
fi
[[ -n "$lead" ]] || { [[ $desktop == gnome ]] && lead=10 || lead=5; }
nuvra=${nuvra:-$here/../build/app/nuvra}
nuvra=$(realpath "$nuvra")
build=$(dirname "$(dirname "$nuvra")")
launcher=$build/bench/launch_until_mapped
stand_in=$build/tests/dbus/nuvra_dbus_stand_in
mutter_input=$build/tests/wayland_desktop/nuvra_mutter_input
bench=wayland_keys_latency
# shellcheck source=bench/bench_common.sh
source "$here/bench_common.sh"
require_built "$nuvra" "$launcher" "$stand_in"
[[ $desktop != gnome ]] || require_built "$mutter_input"
[[ -r "$faketime_lib" ]] || { echo "$bench: no libfaketime at $faketime_lib (scripts/install-deps.sh --tests)" >&2; exit 2; }
require_commands xdotool wev dbus-monitor stdbuf

work=$(mktemp -d "$HOME_FOR_TESTS/wayland-keys.XXXXXX")

start_logind_stand_in

# The portal's calls and answers on the session bus, stamped.
dbus-monitor --session "type='method_call',interface='org.freedesktop.portal.RemoteDesktop'" \
    "type='signal',interface='org.freedesktop.portal.Request',member='Response'" \
    >"$work/portal.log" 2>&1 &
pids+=($!)

if [[ $desktop == gnome ]]; then
    # The user's hands, held for the whole run: they also keep a keyboard on the headless seat.
    coproc user { "$mutter_input"; }
    pids+=("$user_PID")
    user_says() {
        local line
        read -r -t 10 line <&"${user[0]}" && [[ $line == "$1" ]] ||
            { echo "$bench: nuvra_mutter_input did not say $1" >&2; exit 1; }
    }
    user_does() {
        echo "$1" >&"${user[1]}"
        user_says ok
    }
    user_says ready
    user_does "key 0xff1b" # out of the overview
fi

# wev, each line it writes stamped with the real clock in microseconds as it is read.
stamp_lines() {
    while IFS= read -r line; do printf '%s %s\n' "${EPOCHREALTIME/./}" "$line"; done
}
stdbuf -oL wev -f wl_keyboard > >(stamp_lines >"$work/wev.log") 2>&1 &
pids+=($!)
focus_count() { grep -c 'wl_keyboard\] enter:' "$work/wev.log" || true; }
leave_count() { grep -c 'wl_keyboard\] leave:' "$work/wev.log" || true; }
focused() { (($(focus_count) > 0)) && [[ $(grep -E 'wl_keyboard\] (enter|leave):' "$work/wev.log" | tail -n1) == *enter:* ]]; }
wait_until() {
    for _ in $(seq 200); do "$@" && return 0; sleep 0.05; done
    return 1
}
wait_until focused || { echo "$bench: wev did not get the keyboard focus" >&2; exit 1; }

# Real-clock microseconds of the key events (one per serial: wev may hold several keyboards)
# after `from`, one per line.
keys_after() {
    awk -v from="$1" '/wl_keyboard\] key: serial:/ {
        serial = $6; if ($1 >= from && !(serial in seen)) { seen[serial] = 1; print $1 } }' \
        "$work/wev.log"
}

closing_keys=12 # Alt+F, Up, Enter, Tab, Enter: six keys, each pressed and released
first_results=()
last_results=()
spread_results=()
power_off_results=()
start_results=()
for ((run = 1; run <= runs; ++run)); do
    plan_minute "$lead"
    start_nuvra_typed
    responses_before=$(grep -c 'member=Response' "$work/portal.log" || true)
    leaves_before=$(leave_count)
    clicked_us=$(($(date +%s%N) / 1000))
    click_attiva

    if [[ $desktop == gnome ]]; then
        wait_until eval '(($(leave_count) > leaves_before))' ||
            { echo "$bench: no dialog came over wev after Attiva" >&2; exit 1; }
        user_does "click 691 324" # the switch "Allow remote interaction"
        user_does "click 714 272" # Share
        wait_until focused || { echo "$bench: the dialog did not go" >&2; exit 1; }
    else
        # The third answer after the click: CreateSession's, SelectDevices', then Start's.
        wait_until eval '(($(grep -c "member=Response" "$work/portal.log") >= responses_before + 3))' ||
            { echo "$bench: the portal did not answer Start" >&2; exit 1; }
        started_s=$(grep 'member=Response' "$work/portal.log" | sed -n "$((responses_before + 3))p" |
            sed -E 's/.*time=([0-9]+)\.([0-9]+).*/\1\2/')
        start_results+=($(((started_s - clicked_us) / 1000)))
    fi

    require_time_before_minute
    wait_first_power_off "$(grep -c PowerOff "$log" || true)"
    sleep 0.5
    stop_nuvra
    [[ -n "$first" ]] || { echo "$bench: run $run: no power-off request within 10 s of the minute" >&2; exit 1; }
    mapfile -t keys < <(keys_after $((minute_real_ns / 1000)))
    if ((${#keys[@]} < closing_keys)); then
        echo "$bench: run $run: only ${#keys[@]} key events reached wev after the minute" >&2
        exit 1
    fi
    minute_us=$((minute_real_ns / 1000))
    first_results+=($(((keys[0] - minute_us) / 1000)))
    last_results+=($(((keys[closing_keys - 1] - minute_us) / 1000)))
    spread_results+=($(((keys[closing_keys - 1] - keys[0]) / 1000)))
    power_off_results+=($((first - minute_real_ns / 1000000)))
    printf 'run %d: first key %d ms, last key %d ms, first PowerOff %d ms after the minute%s\n' \
        "$run" "${first_results[-1]}" "${last_results[-1]}" "${power_off_results[-1]}" \
        "$([[ $desktop == kde ]] && echo "; Start answered ${start_results[-1]} ms after the click")"
done

summary() {
    printf '%s\n' "${@:2}" | sort -n | awk -v what="$1" '{v[NR] = $1}
        END {
            median = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            printf "%-40s median %g ms, min %d ms, max %d ms\n", what, median, v[1], v[NR]
        }'
}
echo
echo "$desktop, $runs runs:"
summary "minute to first key" "${first_results[@]}"
summary "minute to last key of the sequence" "${last_results[@]}"
summary "first key to last key of the sequence" "${spread_results[@]}"
summary "minute to first power-off request" "${power_off_results[@]}"
[[ $desktop != kde ]] || summary "click on Attiva to Start answered" "${start_results[@]}"
