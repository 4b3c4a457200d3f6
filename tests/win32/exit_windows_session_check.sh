#!/usr/bin/env bash
# Makes the real ExitWindowsEx call and checks that Wine ends the session: the requesting program
# and a bystander are both told that the session is ending, and no refusal is reported.
# ExitWindowsEx ends every program of the Wine session it runs in, so this script always starts a
# private session of its own (scripts/with-test-session.sh --wine) and runs in there; Wine itself
# never switches the host off.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [[ "${1:-}" != --inside-own-session ]]; then
    exec "$root/scripts/with-test-session.sh" --wine "$0" --inside-own-session "$@"
fi
probe=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$root/scripts/wine-run.sh" "$probe" --bystander >"$work/bystander.out" 2>&1 &
bystander=$!
for _ in $(seq 200); do grep -q waiting "$work/bystander.out" 2>/dev/null && break; sleep 0.1; done

status=0
timeout 60 "$root/scripts/wine-run.sh" "$probe" >"$work/requester.out" 2>&1 || status=$?
bystander_status=0
timeout 60 tail --pid="$bystander" -f /dev/null || true
wait "$bystander" || bystander_status=$?

cat "$work/bystander.out" "$work/requester.out"
failed=0
grep -q "requester: power-off requested" "$work/requester.out" || { echo "FAIL: the power-off was not requested"; failed=1; }
grep -q "did not switch" "$work/requester.out" && { echo "FAIL: the request was refused"; failed=1; }
grep -q "requester: the session is ending" "$work/requester.out" || { echo "FAIL: the requester was not told that the session ends (exit $status)"; failed=1; }
grep -q "bystander: the session is ending" "$work/bystander.out" || { echo "FAIL: the bystander was not told that the session ends (exit $bystander_status)"; failed=1; }
exit $failed
