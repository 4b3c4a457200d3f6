#!/usr/bin/env bash
# Installs what is missing, builds, and starts the clock. Arguments go to the program
# (for example --simulate).
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "Nuvra è un programma grafico, ma qui non c'è uno schermo (DISPLAY e WAYLAND_DISPLAY" >&2
    echo "non sono impostate). Esegui questo comando da un terminale della sessione del desktop," >&2
    echo "oppure indica lo schermo, per esempio: DISPLAY=:0 $0" >&2
    exit 1
fi
scripts/install-deps.sh
scripts/build.sh
exec build/app/nuvra "$@"
