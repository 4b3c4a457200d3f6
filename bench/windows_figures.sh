#!/usr/bin/env bash
# The Windows program's figures under Wine: the size of nuvra.exe (as built, and stripped as the
# installer carries it) and of its installer, the time from starting nuvra.exe to its window
# being mapped, and its idle CPU and wake-ups.
#
# Run it by hand inside the private Wine session, never on a real display:
#   scripts/with-test-session.sh --wine bench/windows_figures.sh [options] [NUVRA.exe]
#
#   NUVRA.exe         the program to measure (default: build-windows/app/nuvra.exe of this tree)
#   --installer PATH  the installer to weigh (default: the package target's, next to app/)
#   --starts N        timed starts after a first, untimed one that warms the prefix (default 10)
#   --seconds N       length of the idle window (default 60)
#   --warmup N        seconds after the last start before the idle window begins (default 5)
#
# Start-up is from launching the program through scripts/wine-run.sh to its top-level window
# being viewable on the private Xvfb display, polled with xdotool (a poll costs a few ms, which
# is in the figure). The first start of a fresh prefix loads Wine's own DLLs from disk and is
# reported alone. Idle CPU is utime+stime of /proc/PID/stat (whole clock ticks) and, to the
# nanosecond, the threads' run time from /proc/PID/task/*/schedstat, of the Wine process running
# nuvra.exe; wake-ups are the voluntary and involuntary context switches of all its threads.
# The session's wineserver does work on the program's behalf (timers, messages) as well as for
# Wine's own processes, so it is measured over the same window and then over as long a window
# with nuvra.exe stopped; the difference is the program's share.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
starts=10
seconds=60
warmup=5
nuvra=
installer=

while [[ $# -gt 0 ]]; do
    case "$1" in
    --installer) installer=$2; shift 2 ;;
    --starts) starts=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "windows_figures: unknown option $1" >&2; exit 2 ;;
    *) nuvra=$1; shift ;;
    esac
done

if [[ -z "${NUVRA_WINE_SESSION:-}" || -z "${WINEPREFIX:-}" || -z "${DISPLAY:-}" ]]; then
    echo "windows_figures: run me inside scripts/with-test-session.sh --wine" >&2
    exit 2
fi
wine_run=$here/../scripts/wine-run.sh
nuvra=$(realpath "${nuvra:-$here/../build-windows/app/nuvra.exe}")
if [[ -z "$installer" ]]; then
    installer=$(find "$(dirname "$(dirname "$nuvra")")" -maxdepth 1 -name 'Nuvra-*-win64.exe' | head -n1)
fi
bench=windows_figures
# shellcheck source=bench/bench_common.sh
source "$here/bench_common.sh"
require_commands xdotool x86_64-w64-mingw32-strip
[[ -f "$nuvra" ]] || { echo "$bench: $nuvra is missing; build first" >&2; exit 2; }
[[ -f "$installer" ]] || {
    echo "$bench: no installer found; build it (cmake --build --preset windows --target package)" >&2
    exit 2
}

work=$(mktemp -d "$HOME_FOR_TESTS/windows-figures.XXXXXX")

# The window's caption begins with the program's name until it is armed.
window_pattern='^Nuvra '

# Starts nuvra.exe and waits for its window; sets $nuvra_pid and $map_ms.
start_until_mapped() {
    local t0 t1 window=
    t0=$(date +%s%N)
    "$wine_run" "$nuvra" </dev/null >"$work/nuvra.out" 2>"$work/nuvra.err" &
    nuvra_pid=$!
    pids+=("$nuvra_pid")
    while [[ -z "$window" ]]; do
        window=$(xdotool search --onlyvisible --name "$window_pattern" 2>/dev/null | head -n1 || true)
        if [[ -z "$window" ]]; then
            if ! kill -0 "$nuvra_pid" 2>/dev/null; then
                echo "$bench: nuvra.exe ended without a window:" >&2
                cat "$work/nuvra.err" >&2
                exit 1
            fi
            if (($(date +%s%N) - t0 > 30000000000)); then
                echo "$bench: no window matching '$window_pattern' within 30 s" >&2
                exit 1
            fi
        fi
    done
    t1=$(date +%s%N)
    map_ms=$(awk -v ns="$((t1 - t0))" 'BEGIN {printf "%.0f", ns / 1e6}')
}

stop_nuvra() {
    kill "$nuvra_pid" 2>/dev/null || true
    wait "$nuvra_pid" 2>/dev/null || true
    unset 'pids[-1]'
    # Until its window is gone, the next start's search could find the old one.
    while xdotool search --onlyvisible --name "$window_pattern" >/dev/null 2>&1; do sleep 0.05; done
}

start_until_mapped
first_ms=$map_ms
stop_nuvra
times=()
for ((i = 1; i <= starts; ++i)); do
    start_until_mapped
    times+=("$map_ms")
    if ((i < starts)); then stop_nuvra; fi
done
read -r map_median map_max < <(printf '%s\n' "${times[@]}" | sort -g | awk '{v[NR] = $1}
    END {printf "%.0f %.0f\n", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[NR]}')

grep -qaF "$(basename "$nuvra")" "/proc/$nuvra_pid/cmdline" || {
    echo "$bench: process $nuvra_pid runs $(tr '\0' ' ' <"/proc/$nuvra_pid/cmdline"), not $nuvra" >&2
    exit 1
}

# The wineserver of this session's prefix, found by the prefix in its environment.
wineserver_pid=
for proc in /proc/[0-9]*; do
    [[ "$(cat "$proc/comm" 2>/dev/null)" == wineserver* ]] || continue
    if tr '\0' '\n' <"$proc/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
        wineserver_pid=${proc#/proc/}
        break
    fi
done
[[ -n "$wineserver_pid" ]] || { echo "$bench: the session's wineserver was not found" >&2; exit 1; }

clock_tick=$(getconf CLK_TCK)
# "<utime+stime ms> <on-CPU ns> <context switches> <VmRSS kB>"
sample() {
    local pid=$1 stat fields ns=0 switches=0 n task
    stat=$(cat "/proc/$pid/stat")
    stat=${stat##*) }
    read -r -a fields <<<"$stat"
    for task in /proc/"$pid"/task/*; do
        read -r n _ <"$task/schedstat" 2>/dev/null || continue
        ns=$((ns + n))
        n=$(awk '/^(non)?voluntary_ctxt_switches/ {s += $2} END {print s + 0}' "$task/status" 2>/dev/null || echo 0)
        switches=$((switches + n))
    done
    echo "$(((fields[11] + fields[12]) * 1000 / clock_tick)) $ns $switches $(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")"
}
# "<utime+stime ms> <on-CPU ms> <on-CPU % of one core> <wake-ups/s> <RSS MB>" between two samples.
figures() {
    read -r c0 n0 s0 _ <<<"$1"
    read -r c1 n1 s1 rss <<<"$2"
    awk -v c="$((c1 - c0))" -v n="$((n1 - n0))" -v s="$((s1 - s0))" -v rss="$rss" -v ms="$3" 'BEGIN {
        printf "%d %.1f %.3f %.2f %.1f", c, n / 1e6, 100 * n / 1e6 / ms, 1000 * s / ms, rss / 1024 }'
}

echo "idle window of $seconds s after $warmup s..."
sleep "$warmup"
t0=$(date +%s%N)
n0=$(sample "$nuvra_pid")
w0=$(sample "$wineserver_pid")
sleep "$seconds"
n1=$(sample "$nuvra_pid")
w1=$(sample "$wineserver_pid")
t1=$(date +%s%N)
window_ms=$(((t1 - t0) / 1000000))
read -r n_cpu n_on n_pct n_wake n_rss <<<"$(figures "$n0" "$n1" "$window_ms")"
read -r w_cpu w_on w_pct w_wake _ <<<"$(figures "$w0" "$w1" "$window_ms")"

# The same window with nuvra.exe gone: what the wineserver does for Wine's own processes.
stop_nuvra
echo "the wineserver alone (Wine's own processes, no nuvra.exe) for $seconds s..."
sleep 2
t0=$(date +%s%N)
b0=$(sample "$wineserver_pid")
sleep "$seconds"
b1=$(sample "$wineserver_pid")
t1=$(date +%s%N)
read -r b_cpu b_on b_pct b_wake _ <<<"$(figures "$b0" "$b1" "$(((t1 - t0) / 1000000))")"

size() { awk -v b="$(stat -c %s "$1")" 'BEGIN {printf "%d bytes (%.2f MiB)", b, b / 1048576}'; }
echo
# The installer carries the program stripped (CPACK_STRIP_FILES).
x86_64-w64-mingw32-strip -o "$work/stripped.exe" "$nuvra"
echo "nuvra.exe:  $(size "$nuvra") as built; $(size "$work/stripped.exe") stripped, as installed"
echo "installer:  $(size "$installer")  $(basename "$installer")"
echo "start to mapped window: first start $first_ms ms; then $starts starts: median $map_median ms," \
    "max $map_max ms (each: ${times[*]})"
printf '\n%-22s %12s %10s %11s %10s %8s\n' "idle, $seconds s" "u+s time ms" "on-CPU ms" \
    "CPU % core" "wakeups/s" "RSS MB"
printf '%-22s %12s %10s %11s %10s %8s\n' "nuvra.exe (Wine)" "$n_cpu" "$n_on" "$n_pct" "$n_wake" "$n_rss"
printf '%-22s %12s %10s %11s %10s %8s\n' "wineserver, with it" "$w_cpu" "$w_on" "$w_pct" "$w_wake" ""
printf '%-22s %12s %10s %11s %10s %8s\n' "wineserver, without" "$b_cpu" "$b_on" "$b_pct" "$b_wake" ""
