# Shared by the benchmark scripts; sourced, not run. The caller sets $bench (its name, for
# messages), $launcher and $work before calling start_mapped.

# Children to stop on the way out, whatever way that is.
pids=()
stop_all() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap stop_all EXIT

# Fails unless every named program is on the PATH.
require_commands() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null ||
            { echo "$bench: $tool is missing (scripts/install-deps.sh --tests)" >&2; exit 2; }
    done
}

# Fails unless every named file is an executable that the build made.
require_built() {
    for tool in "$@"; do
        [[ -x "$tool" ]] || { echo "$bench: $tool is missing; build first" >&2; exit 2; }
    done
}

# Starts a program through the launcher, which waits for its window to be mapped; sets
# $started to "<pid> <window> <ms>" and $launcher_pid, and stops the program on the way out.
start_mapped() {
    local name=$1; shift
    "$launcher" --timeout 20000 -- "$@" >"$work/$name.launch" 2>"$work/$name.err" &
    launcher_pid=$!
    for _ in $(seq 400); do
        [[ -s "$work/$name.launch" ]] && break
        kill -0 "$launcher_pid" 2>/dev/null || break
        sleep 0.05
    done
    if [[ ! -s "$work/$name.launch" ]]; then
        echo "$bench: $name did not map a window:" >&2
        cat "$work/$name.err" >&2
        exit 1
    fi
    started=$(head -n1 "$work/$name.launch")
    pids+=("${started%% *}")
}
