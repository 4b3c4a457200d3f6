#!/usr/bin/env bash
# The real power-off path of nuvra.exe, in a Wine session of its own: armed for the current
# minute, the program types its keys into the window that has the focus and calls ExitWindowsEx,
# which ends that Wine session (never the machine: Wine only ends its own processes).
# Usage: armed_session_end.sh <source dir> <armed_session_end.exe>
set -euo pipefail
source_dir=$1
driver=$2
record=$(mktemp "${TMPDIR:-/tmp}/nuvra-keys.XXXXXX")
trap 'rm -f "$record"' EXIT

start=$(date +%s)
# A session of its own: its own display, prefix and wineserver, ended with the test.
status=0
timeout 120 "$source_dir/scripts/with-test-session.sh" --wine \
    "$source_dir/scripts/wine-run.sh" "$driver" "Z:${record//\//\\}" || status=$?
echo "driver ended with status $status after $(( $(date +%s) - start )) s; it recorded:"
cat "$record"

fail() { echo "FAILED: $*" >&2; exit 1; }
grep -qx armed "$record" || fail "nuvra.exe was not armed"
grep -qx timeout "$record" && fail "the Wine session was still there 40 s after arming"
# The first keys of the sequence: Alt held, then F, reaching the focused window.
grep -q "^syskeydown 0x46 alt$" "$record" || fail "Alt+F never reached the focused window"
echo "the keys reached the other window and the session ended"
