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
    local status=$1 failed=$current_stage
    finish_stage
    echo >&2
    echo "Stage times:" >&2
    for i in "${!stage_names[@]}"; do
        local mark=""
        [[ $status -ne 0 && "${stage_names[$i]}" == "$failed" ]] && mark="  (failed)"
        printf '  %-40s %3d:%02d%s\n' "${stage_names[$i]}" $((stage_seconds[i] / 60)) \
            $((stage_seconds[i] % 60)) "$mark" >&2
    done
    printf '  %-40s %3d:%02d\n' "all" $((SECONDS / 60)) $((SECONDS % 60)) >&2
}

# A build started at the lowest priority while a test stage runs: the tests spend most of their
# time waiting on timers, the private displays and Wine, and nice 19 leaves them the processor
# whenever they want it. Its output is kept and printed when it is waited for.
background_pid=""
background_log=""
start_in_background() {
    background_log=$(mktemp)
    # A process group of its own, so that a stage failing stops the whole build with it.
    set -m
    (renice -n 19 -p "$BASHPID" >/dev/null || true; "$@") >"$background_log" 2>&1 &
    background_pid=$!
    set +m
}
finish_background() {
    local status=0
    wait "$background_pid" || status=$?
    background_pid=""
    cat "$background_log"
    rm -f "$background_log"
    return "$status"
}
on_exit() {
    local status=$?
    if [[ -n "$background_pid" ]]; then
        kill -- "-$background_pid" 2>/dev/null || true
        rm -f "$background_log"
    fi
    print_stage_times "$status"
}
trap on_exit EXIT

stage "install"
scripts/install-deps.sh --tests
stage "format"
scripts/check-format.sh
# The Windows program, cross-built with mingw-w64; its tests run under Wine on a private display.
windows_build() {
    cmake --preset windows >/dev/null
    cmake --build --preset windows
    cmake --build --preset windows --target package
}
# What runs the program's own code again under AddressSanitizer and UndefinedBehaviorSanitizer,
# leaks checked (docs/building-and-testing.md says how to run the whole suite so).
sanitizer_build() {
    cmake --preset asan >/dev/null
    cmake --build --preset asan
}

stage "build"
scripts/build.sh
start_in_background windows_build
stage "Linux tests (Windows build beside)"
ctest --preset default "$@"
stage "Windows build, the rest"
finish_background
start_in_background sanitizer_build
stage "Windows tests (sanitizer build beside)"
scripts/run-windows-tests.sh "$@"
stage "sanitizer build, the rest"
finish_background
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
