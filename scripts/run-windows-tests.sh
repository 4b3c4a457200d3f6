#!/usr/bin/env bash
# Runs the Windows program's tests under Wine, several at a time. It starts some private Wine
# sessions side by side (scripts/with-test-session.sh --wine: each its own Xvfb display, buses,
# configuration folder, prefix and wineserver) and lets ctest hand them out as a resource: each
# test takes one session for itself while it runs (tests/win32/CMakeLists.txt), so tests that
# move the keyboard focus or write the registry never meet, while the others' waits overlap.
#
#   scripts/run-windows-tests.sh [CTEST ARGS...]     NUVRA_WINE_SESSION_COUNT sessions (3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${NUVRA_WINE_SESSION_COUNT:-3}
[[ "$count" =~ ^[1-9][0-9]?$ ]] || { echo "NUVRA_WINE_SESSION_COUNT: 1 to 99, not '$count'" >&2; exit 2; }

NUVRA_WINE_SESSIONS=$(mktemp -d "${TMPDIR:-/tmp}/nuvra-wine-sessions.XXXXXX")
export NUVRA_WINE_SESSIONS
session_pids=()
# A session lasts until a line is written to its stop pipe.
end_sessions() {
    for ((id = 0; id < ${#session_pids[@]}; id++)); do
        timeout 5 bash -c 'echo >"$1"' _ "$NUVRA_WINE_SESSIONS/$id.stop" 2>/dev/null ||
            kill "${session_pids[$id]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$NUVRA_WINE_SESSIONS"
}
trap end_sessions EXIT INT TERM

for ((id = 0; id < count; id++)); do
    mkfifo "$NUVRA_WINE_SESSIONS/$id.stop"
    NUVRA_SESSION_ID=$id "$root/scripts/with-test-session.sh" --wine bash -c '
        cp "$NUVRA_SESSION_ENV" "$NUVRA_WINE_SESSIONS/$NUVRA_SESSION_ID.env.part"
        mv "$NUVRA_WINE_SESSIONS/$NUVRA_SESSION_ID.env.part" "$NUVRA_WINE_SESSIONS/$NUVRA_SESSION_ID.env"
        read -r _ <"$NUVRA_WINE_SESSIONS/$NUVRA_SESSION_ID.stop"' </dev/null &
    session_pids+=($!)
done
for ((id = 0; id < count; id++)); do
    until [[ -e "$NUVRA_WINE_SESSIONS/$id.env" ]]; do
        kill -0 "${session_pids[$id]}" 2>/dev/null || { echo "the Wine session $id did not start" >&2; exit 1; }
        sleep 0.2
    done
done

{
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"wine_session": ['
    for ((id = 0; id < count; id++)); do
        ((id > 0)) && printf ', '
        printf '{"id": "%d", "slots": 1}' "$id"
    done
    printf ']}]}\n'
} >"$NUVRA_WINE_SESSIONS/resources.json"

# ctest itself, and the test programs it lists before handing out sessions, run in the first.
(
    # shellcheck source=/dev/null
    source "$NUVRA_WINE_SESSIONS/0.env"
    ctest --preset windows --resource-spec-file "$NUVRA_WINE_SESSIONS/resources.json" -j "$count" "$@"
)
