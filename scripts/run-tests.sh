#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless: the Linux program's tests,
# each that needs a display or a bus in a private session of its own (its own Xvfb display,
# private system and session buses, a temporary configuration), side by side; the Windows
# program under Wine; the whole suite again built with the sanitizers; the fuzz targets' corpora.
# Arguments go to every ctest run (for example -R TimeZone). Each stage's time is printed at the
# end, also when one fails.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_names=()
stage_seconds=()
current_stage=""
stage_started=$SECONDS
stage() {
    finish_stage
    current_stage=$1
    stage_started=$SECONDS
    echo "== $current_stage" >&2
}
finish_stage() {
    [[ -n "$current_stage" ]] || return 0
    stage_names+=("$current_stage")
    stage_seconds+=($((SECONDS - stage_started)))
    current_stage=""
}
print_stage_times() {
    local status=$? failed=$current_stage
    finish_stage
    echo >&2
    echo "Stage times:" >&2
    for i in "${!stage_names[@]}"; do
        local mark=""
        [[ $status -ne 0 && "${stage_names[$i]}" == "$failed" ]] && mark="  (failed)"
        printf '  %-34s %3d:%02d%s\n' "${stage_names[$i]}" $((stage_seconds[i] / 60)) \
            $((stage_seconds[i] % 60)) "$mark" >&2
    done
    printf '  %-34s %3d:%02d\n' "all" $((SECONDS / 60)) $((SECONDS % 60)) >&2
}
trap print_stage_times EXIT

stage "install"
scripts/install-deps.sh --tests
stage "format"
scripts/check-format.sh
stage "build"
scripts/build.sh
stage "Linux tests"
ctest --preset default "$@"
# The Windows program, cross-built with mingw-w64; its tests run under Wine on a private display.
stage "Windows build"
cmake --preset windows >/dev/null
cmake --build --preset windows
cmake --build --preset windows --target package
stage "Windows tests"
scripts/run-windows-tests.sh "$@"
# What runs the program's own code again under AddressSanitizer and UndefinedBehaviorSanitizer,
# leaks checked (docs/building-and-testing.md says how to run the whole suite so).
stage "sanitizer build"
cmake --preset asan >/dev/null
cmake --build --preset asan
stage "sanitizer tests"
# The Linux stage's times tell ctest which tests are long: they start first, and the eight at a
# time end together rather than one long test alone at the end.
mkdir -p build-asan/Testing/Temporary
cp build/Testing/Temporary/CTestCostData.txt build-asan/Testing/Temporary/ 2>/dev/null || true
ctest --preset asan "$@"
# The parsers' fuzz targets replay their corpora (and the core tests run built with clang).
stage "fuzz build and replay"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz "$@"
