#!/usr/bin/env bash
# Runs the Windows program's tests under Wine, several at a time. It starts some private Wine
# sessions (scripts/with-test-session.sh --wine: each its own Xvfb display, buses, configuration
# folder, prefix and wineserver) and lets ctest hand them out as a resource: each test takes one
# session for itself while it runs (tests/win32/CMakeLists.txt), so tests that move the keyboard
# focus or write the registry never meet, while the others' waits overlap.
#
#   scripts/run-windows-tests.sh [CTEST ARGS...]     NUVRA_WINE_SESSION_COUNT sessions (3)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [[ -z "${NUVRA_WINE_SESSIONS:-}" ]]; then
    count=${NUVRA_WINE_SESSION_COUNT:-3}
    [[ "$count" =~ ^[1-9][0-9]?$ ]] || { echo "NUVRA_WINE_SESSION_COUNT: 1 to 99, not '$count'" >&2; exit 2; }
    NUVRA_WINE_SESSIONS=$(mktemp -d "${TMPDIR:-/tmp}/nuvra-wine-sessions.XXXXXX")
    export NUVRA_WINE_SESSIONS NUVRA_WINE_SESSION_COUNT=$count NUVRA_WINE_SESSIONS_TO_START=$count
    {
        printf '{"version": {"major": 1, "minor": 0}, "local": [{"wine_session": ['
        for ((id = 0; id < count; id++)); do
            ((id > 0)) && printf ', '
            printf '{"id": "%d", "slots": 1}' "$id"
        done
        printf ']}]}\n'
    } >"$NUVRA_WINE_SESSIONS/resources.json"
fi

# Each session starts the next from inside itself and keeps its variables for the tests; the
# innermost runs ctest, and every session ends with it.
if ((NUVRA_WINE_SESSIONS_TO_START > 0)); then
    export NUVRA_WINE_SESSIONS_TO_START=$((NUVRA_WINE_SESSIONS_TO_START - 1))
    exec "$root/scripts/with-test-session.sh" --wine bash -c '
        for name in DISPLAY DBUS_SYSTEM_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS XDG_CONFIG_HOME \
                    XDG_RUNTIME_DIR HOME_FOR_TESTS WINEPREFIX WINEARCH WINEDEBUG \
                    WINEDLLOVERRIDES NUVRA_WINE_SESSION QT_QPA_PLATFORM LC_ALL LANG; do
            printf "export %s=%q\n" "$name" "${!name}"
        done >"$NUVRA_WINE_SESSIONS/$NUVRA_WINE_SESSIONS_TO_START.env"
        exec "$0" "$@"' "$0" "$@"
fi

status=0
ctest --preset windows --resource-spec-file "$NUVRA_WINE_SESSIONS/resources.json" \
    -j "$NUVRA_WINE_SESSION_COUNT" "$@" || status=$?
rm -rf "$NUVRA_WINE_SESSIONS"
exit "$status"
