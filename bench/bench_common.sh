# Shared by the benchmark scripts; sourced, not run. The caller sets $bench (its name, for
# messages), $launcher and $work before calling start_mapped, and $stand_in, $nuvra and
# $faketime_lib before the pieces of an armed minute.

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

# Starts an Xvfb display of its own, run through the words given first if any (valgrind and its
# options, for instance); sets $xvfb_pid and $xvfb_display, and stops it on the way out.
start_own_xvfb() {
    local log=$1; shift
    local displayfd display_number
    exec {displayfd}<> <(:)
    "$@" Xvfb -displayfd "$displayfd" -screen 0 1920x1080x24 -nolisten tcp -noreset >"$log" 2>&1 &
    xvfb_pid=$!
    pids+=("$xvfb_pid")
    if ! read -r -t 60 display_number <&"$displayfd"; then
        echo "$bench: Xvfb did not start:" >&2
        cat "$log" >&2
        exit 1
    fi
    xvfb_display=":$display_number"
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

# Starts the logind stand-in, answering, its calls logged to $log.
start_logind_stand_in() {
    log=$work/calls.log
    : >"$log"
    "$stand_in" --log "$log" --login1 answer >"$work/stand_in.out" 2>"$work/stand_in.err" &
    pids+=($!)
    for _ in $(seq 200); do
        grep -qx ready "$work/stand_in.out" 2>/dev/null && break
        sleep 0.05
    done
    grep -qx ready "$work/stand_in.out" ||
        { echo "$bench: the stand-in did not start:" >&2; cat "$work/stand_in.err" >&2; exit 1; }
}

# The armed minute begins `lead` seconds from now in real time; in the program's faked time it is
# the minute boundary an hour or so ahead. Sets $minute_real_ns, $offset (the faked clock's
# lead on the real one) and $arm_at (the HH:MM to type).
plan_minute() {
    local lead=$1 now_ns offset_ns minute_fake_s
    now_ns=$(date +%s%N)
    minute_real_ns=$((now_ns + lead * 1000000000))
    minute_fake_s=$(((minute_real_ns / 1000000000 / 60 + 61) * 60))
    offset_ns=$((minute_fake_s * 1000000000 - minute_real_ns))
    offset=$(printf '%d.%09d' $((offset_ns / 1000000000)) $((offset_ns % 1000000000)))
    arm_at=$(date -d "@$minute_fake_s" +%H:%M)
}

# Starts nuvra on the planned faked clock (monotonic time left alone, so that Qt's timers run
# normally) and types $arm_at into its time box; sets $nuvra_pid, $nuvra_window and
# $nuvra_launcher.
start_nuvra_typed() {
    start_mapped nuvra env LD_PRELOAD="$faketime_lib" FAKETIME="+$offset" \
        FAKETIME_DONT_FAKE_MONOTONIC=1 "$nuvra"
    read -r nuvra_pid nuvra_window _ <<<"$started"
    nuvra_launcher=$launcher_pid
    xdotool windowfocus --sync "$nuvra_window"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$arm_at"
}

# Clicks Attiva. It sits at 328,8 (57x33) of the client area, below the menu bar; the client
# area is exactly the dial, 526 pixels high.
click_attiva() {
    local height
    height=$(xdotool getwindowgeometry "$nuvra_window" | awk -F'[x ]' '/Geometry/ {print $NF}')
    xdotool mousemove --window "$nuvra_window" 356 $((height - 526 + 24)) click 1
}

# Fails unless there is time left before the minute to wait for it.
require_time_before_minute() {
    if (($(date +%s%N) >= minute_real_ns - 200000000)); then
        echo "$bench: starting and arming took too long for the minute; use a longer --lead" >&2
        exit 1
    fi
}

# Waits up to 10 s after the minute for a power-off request after the first `before` ones in
# $log; sets $first to its real-clock milliseconds, empty when none came.
wait_first_power_off() {
    local before=$1 deadline_ns=$((minute_real_ns + 10000000000))
    first=
    while [[ -z "$first" ]] && (($(date +%s%N) < deadline_ns)); do
        first=$({ grep PowerOff "$log" || true; } | sed -n "$((before + 1))p" | cut -d' ' -f1)
        [[ -n "$first" ]] || sleep 0.05
    done
}

# Ends the run's nuvra.
stop_nuvra() {
    kill "$nuvra_pid"
    wait "$nuvra_launcher" || true
    unset 'pids[-1]'
}
