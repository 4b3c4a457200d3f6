#!/usr/bin/env bash
# The whole program at rest, side by side with xclock in the same run on the same display:
# CPU time, wake-ups and memory over an idle window, the time from start to a mapped window,
# and the same idle figures once the clock is armed for a time about two hours away, first
# minimised (as arming leaves it), then shown again.
#
# Run it by hand inside the private test session, never on a real display (it types and clicks):
#   scripts/with-test-session.sh bench/idle_compare.sh [options] [NUVRA]
#
#   NUVRA             the program to measure (default: build/app/nuvra of this tree)
#   --seconds N       length of each idle window (default 60)
#   --starts N        start each program N times for the start-up time (median), keeping
#                     the last one running for the idle windows (default 5)
#   --warmup N        seconds after start-up before the first window begins (default 5)
#   --launcher PATH   launch_until_mapped (default: bench/ of NUVRA's build folder)
#   --env NAME=VALUE  an environment setting for the clock only, to measure its effect
#                     (for instance --env QT_NO_GLIB=1); may be repeated
#   --no-armed        skip the armed window
#   --focus-away      give the keyboard focus to xclock for the unarmed window, so that the
#                     caret of the clock's time box does not blink (by default the clock keeps
#                     the focus it takes at start-up, as on a desktop)
#   --unseen          then measure both clocks over one more idle window for each way of being
#                     out of sight: covered by a window over the whole screen, unmapped (as a
#                     window manager does on another workspace), the screen saver on
#   --server          then start each program alone on an Xvfb display of its own and measure,
#                     over one more idle window each, the X server's CPU beside the program's:
#                     what its drawing costs the server
#
# CPU is utime+stime of /proc/PID/stat (whole clock ticks of 10 ms) and, to the nanosecond, the
# sum of the threads' run time in /proc/PID/task/*/schedstat, from which the share of one core
# and the goals are worked out. Wake-ups are the voluntary and involuntary context switches of
# all threads, per second. Memory is VmRSS and PSS (the pages shared with other processes
# divided among them) at the end of the window. A program's children count with it: the clock's
# nuvra-hands, which turns its hands.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
seconds=60
starts=5
warmup=5
launcher=
armed=1
focus_away=0
server=0
unseen=0
nuvra_env=()
nuvra=

while [[ $# -gt 0 ]]; do
    case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --starts) starts=$2; shift 2 ;;
    --launcher) launcher=$2; shift 2 ;;
    --env) nuvra_env+=("$2"); shift 2 ;;
    --no-armed) armed=0; shift ;;
    --focus-away) focus_away=1; shift ;;
    --server) server=1; shift ;;
    --unseen) unseen=1; shift ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "idle_compare: unknown option $1" >&2; exit 2 ;;
    *) nuvra=$1; shift ;;
    esac
done

if [[ -z "${HOME_FOR_TESTS:-}" || -z "${DISPLAY:-}" ]]; then
    echo "idle_compare: run me inside scripts/with-test-session.sh; I type and click on \$DISPLAY" >&2
    exit 2
fi
nuvra=${nuvra:-$here/../build/app/nuvra}
nuvra=$(realpath "$nuvra")
launcher=${launcher:-$(dirname "$(dirname "$nuvra")")/bench/launch_until_mapped}
wm_player=$(dirname "$launcher")/play_window_manager
bench=idle_compare
# shellcheck source=bench/bench_common.sh
source "$here/bench_common.sh"
require_built "$nuvra" "$launcher" "$wm_player"
require_commands xclock xdotool

work=$(mktemp -d "$HOME_FOR_TESTS/idle.XXXXXX")

# Starts a program $starts times and keeps the last one running; sets $started as above and
# $map_times to "<median> <min> <max>" of the start-to-mapped times in ms, $all_times to all of
# them in order.
start_repeatedly() {
    local name=$1; shift
    local times=() i
    for ((i = 1; i <= starts; ++i)); do
        start_mapped "$name" "$@"
        times+=("${started##* }")
        if ((i < starts)); then
            kill "${started%% *}"
            wait "$launcher_pid" || true
            unset 'pids[-1]'
        fi
    done
    all_times="${times[*]}"
    map_times=$(printf '%s\n' "${times[@]}" | sort -g | awk '{v[NR] = $1}
        END {printf "%.1f %.1f %.1f", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR]}')
}

clock_tick=$(getconf CLK_TCK)

# "<cpu ms from stat> <on-cpu ns from schedstat> <context switches> <VmRSS kB> <Pss kB>", of the
# process and its children together: the clock's nuvra-hands is part of what it costs.
sample() {
    local pid=$1
    local stat ticks=0 ns=0 switches=0 n task process rss=0 pss=0 kb
    local processes=("$pid")
    read -r -a children < <(cat /proc/"$pid"/task/*/children 2>/dev/null)
    processes+=("${children[@]}")
    for process in "${processes[@]}"; do
        stat=$(cat "/proc/$process/stat" 2>/dev/null) || continue
        stat=${stat##*) }
        read -r -a fields <<<"$stat"
        ticks=$((ticks + fields[11] + fields[12]))
        for task in /proc/"$process"/task/*; do
            read -r n _ <"$task/schedstat" 2>/dev/null || continue
            ns=$((ns + n))
            n=$(awk '/^(non)?voluntary_ctxt_switches/ {s += $2} END {print s + 0}' "$task/status" 2>/dev/null || echo 0)
            switches=$((switches + n))
        done
        kb=$(awk '/^VmRSS/ {print $2}' "/proc/$process/status")
        rss=$((rss + kb))
        kb=$(awk '/^Pss:/ {print $2}' "/proc/$process/smaps_rollup")
        pss=$((pss + kb))
    done
    echo "$((ticks * 1000 / clock_tick)) $ns $switches $rss $pss"
}

# Samples two processes over one idle window of $seconds; sets $figures_a and $figures_b.
sample_window() {
    local a0 b0 a1 b1 t0 t1
    t0=$(date +%s%N)
    a0=$(sample "$1")
    b0=$(sample "$2")
    sleep "$seconds"
    a1=$(sample "$1")
    b1=$(sample "$2")
    t1=$(date +%s%N)
    figures_a=$(figures "$a0" "$a1" "$t0" "$t1")
    figures_b=$(figures "$b0" "$b1" "$t0" "$t1")
}

# Measures the idle window for both programs; sets rows[label] for the table.
declare -A rows
measure() {
    local label_a=$1 pid_a=$2 label_b=$3 pid_b=$4
    sample_window "$pid_a" "$pid_b"
    rows[$label_a]=$figures_a
    rows[$label_b]=$figures_b
}

# "<utime+stime ms> <on-CPU ms> <on-CPU % of one core> <wake-ups/s> <rss MB> <pss MB>"
figures() {
    read -r c0 n0 s0 _ _ <<<"$1"
    read -r c1 n1 s1 rss pss <<<"$2"
    awk -v c="$((c1 - c0))" -v n="$((n1 - n0))" -v s="$((s1 - s0))" -v rss="$rss" -v pss="$pss" \
        -v ms="$((($4 - $3) / 1000000))" 'BEGIN {
            printf "%d %.1f %.3f %.2f %.1f %.1f", c, n / 1e6, 100 * n / 1e6 / ms, 1000 * s / ms,
                rss / 1024, pss / 1024 }'
}

env_words=()
[[ ${#nuvra_env[@]} -gt 0 ]] && env_words=(env "${nuvra_env[@]}")
start_repeatedly nuvra "${env_words[@]}" "$nuvra"
read -r nuvra_pid nuvra_window _ <<<"$started"
read -r nuvra_map_ms nuvra_map_min nuvra_map_max <<<"$map_times"
nuvra_all=$all_times
start_repeatedly xclock xclock -analog -update 1
read -r xclock_pid xclock_window _ <<<"$started"
read -r xclock_map_ms xclock_map_min xclock_map_max <<<"$map_times"
xclock_all=$all_times

echo "start to mapped window, median (min..max) of $starts starts, then each in order:"
echo "  nuvra  $nuvra_map_ms ms ($nuvra_map_min..$nuvra_map_max): $nuvra_all${nuvra_env[*]:+ (with ${nuvra_env[*]})}"
echo "  xclock $xclock_map_ms ms ($xclock_map_min..$xclock_map_max): $xclock_all"
[[ $focus_away -eq 1 ]] && xdotool windowfocus --sync "$xclock_window"
sleep "$warmup"
echo "idle window of $seconds s..."
measure "nuvra" "$nuvra_pid" "xclock" "$xclock_pid"

if [[ $armed -eq 1 ]]; then
    arm_at=$(date -d '+2 hours' +%H:%M)
    # The time box holds the focus when the window opens. The button's place comes from the
    # window's layout in twips (4920,120 855x495 at 15 twips a pixel) below the menu bar; the
    # client area is exactly the dial (7890 twips high), so the menu bar is what is left.
    xdotool windowfocus --sync "$nuvra_window"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$arm_at"
    window_height=$(xdotool getwindowgeometry "$nuvra_window" | awk -F'[x ]' '/Geometry/ {print $NF}')
    menu_height=$((window_height - 7890 / 15))
    xdotool mousemove --window "$nuvra_window" 356 $((menu_height + 24)) click 1
    title=
    for _ in $(seq 50); do
        title=$(xdotool getwindowname "$nuvra_window")
        [[ "$title" =~ ^(Spengo|Riavvio|Sospendo|Iberno)\ alle\ $arm_at$ ]] && break
        sleep 0.1
    done
    # Any of the actions' captions: the action kept in the settings file is the one armed.
    if [[ ! "$title" =~ ^(Spengo|Riavvio|Sospendo|Iberno)\ alle\ $arm_at$ ]]; then
        echo "idle_compare: arming for $arm_at failed; the window title is \"$title\"" >&2
        exit 1
    fi
    # Arming minimises the window. With no window manager on this display, the window's state
    # is set as a window manager would set it, first iconic (as arming asked), then shown again.
    "$wm_player" "$nuvra_window" iconic
    echo "armed: \"$title\"; settling 2 s, then an armed, minimised window of $seconds s..."
    sleep 2
    measure "nuvra armed" "$nuvra_pid" "xclock (same time)" "$xclock_pid"
    "$wm_player" "$nuvra_window" normal
    echo "shown again, still armed; settling 2 s, then an armed, shown window of $seconds s..."
    sleep 2
    measure "nuvra armed, shown" "$nuvra_pid" "xclock (same time 2)" "$xclock_pid"
fi

echo
printf '%-20s %10s %12s %10s %11s %10s %8s %8s\n' "" "mapped ms" "u+s time ms" "on-CPU ms" \
    "CPU % core" "wakeups/s" "RSS MB" "PSS MB"
row() {
    local label=$1 map=$2
    read -r c n p w rss pss <<<"${rows[$label]}"
    printf '%-20s %10s %12s %10s %11s %10s %8s %8s\n' "$label" "$map" "$c" "$n" "$p" "$w" "$rss" "$pss"
}
row nuvra "$nuvra_map_ms"
row xclock "$xclock_map_ms"
if [[ $armed -eq 1 ]]; then
    row "nuvra armed" ""
    row "xclock (same time)" ""
    row "nuvra armed, shown" ""
    row "xclock (same time 2)" ""
fi

echo
read -r _ n_cpu n_pct n_wake n_rss n_pss <<<"${rows[nuvra]}"
read -r _ x_cpu x_pct x_wake _ <<<"${rows[xclock]}"
verdict() { if awk "BEGIN {exit !($1)}"; then echo "met"; else echo "MISSED"; fi; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "inf"}'; }
echo "goal: idle CPU at most xclock's: nuvra $n_pct% vs xclock $x_pct% of a core, $(ratio "$n_cpu" "$x_cpu")x -> $(verdict "$n_cpu <= $x_cpu")"
echo "goal: idle wake-ups at most 1.5 /s: $n_wake /s (xclock $x_wake /s) -> $(verdict "$n_wake <= 1.5")"
echo "goal: memory at most 33 MB: PSS $n_pss MB (VmRSS $n_rss MB) -> $(verdict "$n_pss <= 33")"
echo "goal: start to mapped window under 100 ms: median $nuvra_map_ms ms -> $(verdict "$nuvra_map_ms < 100")"
if [[ $armed -eq 1 ]]; then
    read -r _ a_cpu a_pct a_wake _ <<<"${rows[nuvra armed]}"
    read -r _ s_cpu s_pct s_wake _ <<<"${rows[nuvra armed, shown]}"
    read -r _ x2_cpu _ <<<"${rows[xclock (same time 2)]}"
    echo "goal: armed and minimised, CPU at most 0.25x xclock's idle: $a_pct%, $(ratio "$a_cpu" "$x_cpu")x -> $(verdict "$a_cpu <= 0.25 * $x_cpu")"
    echo "goal: armed and minimised, wake-ups at most 0.2 /s: $a_wake /s -> $(verdict "$a_wake <= 0.2")"
    echo "goal: armed and shown, CPU at most xclock's: $s_pct%, $(ratio "$s_cpu" "$x2_cpu")x -> $(verdict "$s_cpu <= $x2_cpu")"
    echo "goal: armed and shown, wake-ups at most 1.5 /s: $s_wake /s -> $(verdict "$s_wake <= 1.5")"
fi

if [[ $unseen -eq 1 ]]; then
    echo
    echo "out of sight, idle windows of $seconds s each (nuvra unarmed):"
    printf '%-34s %12s %12s %12s %12s\n' "" "nuvra ms" "nuvra wk/s" "xclock ms" "xclock wk/s"
    unseen_row() {
        read -r _ n_cpu _ n_wake _ <<<"$figures_a"
        read -r _ x_cpu _ x_wake _ <<<"$figures_b"
        printf '%-34s %12s %12s %12s %12s\n' "$1" "$n_cpu" "$n_wake" "$x_cpu" "$x_wake"
        unseen_wakes+=("$n_wake")
    }
    unseen_wakes=()
    # A plain window over the whole screen: xclock without its second hand, drawn once.
    xclock -geometry 1920x1080+0+0 -update 3600 &
    cover_pid=$!
    pids+=("$cover_pid")
    sleep 2
    sample_window "$nuvra_pid" "$xclock_pid"
    unseen_row "covered by another window"
    kill "$cover_pid"
    sleep 2
    xdotool windowunmap --sync "$nuvra_window"
    xdotool windowunmap --sync "$xclock_window"
    sleep 2
    sample_window "$nuvra_pid" "$xclock_pid"
    unseen_row "unmapped (another workspace)"
    xdotool windowmap --sync "$nuvra_window"
    xdotool windowmap --sync "$xclock_window"
    sleep 2
    "$wm_player" saver on
    sleep 2
    sample_window "$nuvra_pid" "$xclock_pid"
    unseen_row "screen saver on (blank or locked)"
    "$wm_player" saver off
    worst=$(printf '%s\n' "${unseen_wakes[@]}" | sort -g | tail -n1)
    echo "goal: out of sight, at most 0.02 wake-ups a second: worst $worst /s -> $(verdict "$worst <= 0.02")"
fi

if [[ $server -eq 1 ]]; then
    # Each program alone with a server of its own, so that the server's CPU is that program's.
    declare -A server_rows
    alone() {
        local name=$1; shift
        local saved_display=$DISPLAY
        start_own_xvfb "$work/$name.xvfb.log"
        local xvfb=$xvfb_pid
        export DISPLAY=$xvfb_display
        starts=1 start_repeatedly "$name alone" "$@"
        local pid=${started%% *}
        # Alone, the clock keeps the keyboard focus, and its caret blinks for 10 s after start-up:
        # the window begins once it has stopped.
        sleep "$((warmup > 11 ? warmup : 11))"
        sample_window "$pid" "$xvfb"
        server_rows[$name]="$figures_a $figures_b"
        kill "$pid" "$xvfb"
        wait "$launcher_pid" "$xvfb" 2>/dev/null || true
        export DISPLAY=$saved_display
    }
    # A second clock would hand its start over to the first one and end.
    kill "$nuvra_pid" "$xclock_pid"
    sleep 1
    echo
    echo "each alone on its own Xvfb, idle window of $seconds s after $((warmup > 11 ? warmup : 11)) s..."
    alone nuvra "${env_words[@]}" "$nuvra"
    alone xclock xclock -analog -update 1
    printf '%-20s %16s %16s %14s %14s\n' "" "program CPU ms" "program % core" "Xvfb CPU ms" \
        "Xvfb % core"
    for name in nuvra xclock; do
        read -r _ pn pp _ _ _ _ sn sp _ <<<"${server_rows[$name]}"
        printf '%-20s %16s %16s %14s %14s\n' "$name alone" "$pn" "$pp" "$sn" "$sp"
    done
    read -r _ pn _ _ _ _ _ sn _ <<<"${server_rows[nuvra]}"
    read -r _ xn _ _ _ _ _ xs _ <<<"${server_rows[xclock]}"
    echo "program and server together: nuvra $(awk -v a="$pn" -v b="$sn" 'BEGIN {print a + b}') ms," \
        "xclock $(awk -v a="$xn" -v b="$xs" 'BEGIN {print a + b}') ms," \
        "$(ratio "$(awk -v a="$pn" -v b="$sn" 'BEGIN {print a + b}')" \
            "$(awk -v a="$xn" -v b="$xs" 'BEGIN {print a + b}')")x"
fi
