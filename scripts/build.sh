#!/usr/bin/env bash
# Configures and builds with the default preset. With --warnings-as-errors (as the tests build)
# any compiler warning fails the build.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
[[ "${1:-}" == "--warnings-as-errors" ]] && werror=ON
cmake --preset default -DCMAKE_COMPILE_WARNING_AS_ERROR="$werror" >/dev/null
cmake --build --preset default
