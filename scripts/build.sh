#!/usr/bin/env bash
# Configures and builds with the default preset, the one build folder that both the clock
# (scripts/run-clock.sh) and the tests (scripts/run-tests.sh) use, configured alike so that
# one after the other rebuilds nothing. Warnings fail the build (the preset sets it); with a
# compiler newer than Debian 12's that warns of more, build by hand with
# `cmake --preset default --compile-no-warning-as-error`.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default
