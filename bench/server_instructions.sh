#!/usr/bin/env bash
# What each clock's idle drawing costs the X server, counted in instructions rather than time:
# a server of its own runs under callgrind with each program in turn, and the instructions it
# executes over an idle window are counted. Time on this machine moves by a third between runs;
# the count moves by a few per cent, so a change to the drawing shows at once.
#
# Run it by hand inside the private test session (it starts its own servers on free displays):
#   scripts/with-test-session.sh bench/server_instructions.sh [--seconds N] [NUVRA]
#
#   NUVRA          the program to measure (default: build/app/nuvra of this tree)
#   --seconds N    length of the idle window (default 20), after 15 s for the start
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
seconds=20
nuvra=
while [[ $# -gt 0 ]]; do
    case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "server_instructions: unknown option $1" >&2; exit 2 ;;
    *) nuvra=$1; shift ;;
    esac
done
if [[ -z "${HOME_FOR_TESTS:-}" ]]; then
    echo "server_instructions: run me inside scripts/with-test-session.sh" >&2
    exit 2
fi
nuvra=$(realpath "${nuvra:-$here/../build/app/nuvra}")
bench=server_instructions
# shellcheck source=bench/bench_common.sh
source "$here/bench_common.sh"
require_built "$nuvra"
require_commands xclock Xvfb
command -v callgrind_control >/dev/null ||
    { echo "$bench: valgrind is missing (apt-get install valgrind; only this benchmark needs it)" >&2; exit 2; }

work=$(mktemp -d "$HOME_FOR_TESTS/server.XXXXXX")

# Prints the instructions the server ran over the idle window with the given program on it.
count() {
    local name=$1; shift
    start_own_xvfb "$work/$name.xvfb.log" valgrind --tool=callgrind --callgrind-out-file="$work/$name.out"
    local server=$xvfb_pid
    DISPLAY=$xvfb_display "$@" >"$work/$name.log" 2>&1 &
    local program=$!
    pids+=("$program")
    sleep 15
    callgrind_control --zero "$server" >/dev/null
    sleep "$seconds"
    callgrind_control --dump "$server" >/dev/null
    kill "$program" "$server" 2>/dev/null || true
    wait "$program" "$server" 2>/dev/null || true
    callgrind_annotate "$work/$name.out.1" 2>/dev/null |
        awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}'
}

nuvra_count=$(count nuvra "$nuvra")
xclock_count=$(count xclock xclock -analog -update 1)
per_second() { awk -v n="$1" -v s="$seconds" 'BEGIN {printf "%.2f", n / s / 1e6}'; }
echo "X server instructions over $seconds s idle, millions a second:"
echo "  nuvra  $(per_second "$nuvra_count")"
echo "  xclock $(per_second "$xclock_count")"
echo "  nuvra / xclock: $(awk -v a="$nuvra_count" -v b="$xclock_count" 'BEGIN {printf "%.2f", a / b}')"
