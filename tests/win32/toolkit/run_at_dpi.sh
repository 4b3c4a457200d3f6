#!/usr/bin/env bash
# Runs a Windows test program with the screen at another density: run_at_dpi.sh DPI PROGRAM
# [ARGS...]. Wine reads the dots per inch from its prefix's registry when a program starts, so
# the program gets a prefix of its own, made for the run and removed after it; the session's
# prefix is left as it is, for the tests that run beside this one. Only inside the private test
# session (scripts/with-test-session.sh --wine).
set -euo pipefail
if [[ -z "${NUVRA_WINE_SESSION:-}" || -z "${HOME_FOR_TESTS:-}" ]]; then
    echo "run_at_dpi.sh: run this inside scripts/with-test-session.sh --wine" >&2
    exit 2
fi
dpi=$1
shift
work=$(mktemp -d "$HOME_FOR_TESTS/dpi.XXXXXX")
export WINEPREFIX="$work/wine"
cleanup() {
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
wine_run="$(dirname "$0")/../../../scripts/wine-run.sh"
"$wine_run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" \
    /f >"$work/reg.log" 2>&1 || { echo "cannot set the density:" >&2; cat "$work/reg.log" >&2; exit 1; }
"$wine_run" "$@"
