#!/usr/bin/env bash
# Runs a command in the private Wine session that ctest handed the test (its "wine_session"
# resource, tests/win32/CMakeLists.txt), out of those that scripts/run-windows-tests.sh started:
# its display, buses, configuration folder, prefix and wineserver. Run by hand or by ctest
# without sessions to hand out, the command runs in the session it is already in.
set -euo pipefail
group=${CTEST_RESOURCE_GROUP_0_WINE_SESSION:-}
if [[ -n "$group" ]]; then
    if [[ -z "${NUVRA_WINE_SESSIONS:-}" ]]; then
        echo "in-wine-session.sh: ctest hands out Wine sessions, but none were started:" \
             "run the tests through scripts/run-windows-tests.sh" >&2
        exit 2
    fi
    id=${group#id:}
    id=${id%%,*}
    if [[ ! -r "$NUVRA_WINE_SESSIONS/$id.env" ]]; then
        echo "in-wine-session.sh: there is no Wine session '$id' in $NUVRA_WINE_SESSIONS" >&2
        exit 2
    fi
    # shellcheck source=/dev/null
    source "$NUVRA_WINE_SESSIONS/$id.env"
fi
exec "$@"
