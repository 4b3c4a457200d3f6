#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless inside a private session
# (its own Xvfb display, a private system bus and session bus, a temporary configuration), then
# again built with the sanitizers, and the Windows program under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
scripts/check-format.sh
scripts/build.sh --warnings-as-errors
scripts/with-test-session.sh ctest --preset default "$@"
# The Windows program, cross-built with mingw-w64; its tests run under Wine on a private display.
cmake --preset windows -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build --preset windows
cmake --build --preset windows --target package
scripts/with-test-session.sh --wine ctest --preset windows "$@"
# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, leaks checked.
cmake --preset asan -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build --preset asan
scripts/with-test-session.sh ctest --preset asan "$@"
# The parsers' fuzz targets replay their corpora (and the core tests run built with clang).
cmake --preset fuzz -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz "$@"
