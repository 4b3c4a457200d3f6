#!/usr/bin/env bash
# Fails, naming the files, when a C++ source tracked by git is not formatted as .clang-format says.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${sources[@]}"; then
    echo "Not formatted: run clang-format -i on the files above." >&2
    exit 1
fi
