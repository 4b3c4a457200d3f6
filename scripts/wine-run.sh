#!/usr/bin/env bash
# Runs a Windows program under Wine, inside the private prefix of a test session
# (scripts/with-test-session.sh --wine). Refuses to run anywhere else, so a test can never
# touch the user's own Wine prefix.
set -euo pipefail
if [[ -z "${WINEPREFIX:-}" || -z "${NUVRA_WINE_SESSION:-}" ]]; then
    echo "wine-run.sh: run this inside scripts/with-test-session.sh --wine" >&2
    exit 2
fi
# Debian puts wine64 outside PATH. Without address randomisation: with it, about one start in
# three thousand fails before the program runs ("failed to map the shared user data:
# c0000018", exit status 1), when a randomly placed mapping takes the address Windows programs
# expect that page at.
exec setarch x86_64 --addr-no-randomize /usr/lib/wine/wine64 "$@"
