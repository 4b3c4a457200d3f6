#!/usr/bin/env bash
# Runs a command on a real, headless Wayland desktop of its own, with the desktop portal that
# desktop comes with:
#
#   scripts/with-wayland-desktop.sh kde|gnome COMMAND [ARGUMENTS...]
#
# kde: kwin_wayland on a virtual output, with xdg-desktop-portal-kde. gnome: gnome-shell headless
# on a 1024x768 virtual monitor, with xdg-desktop-portal-gnome. Around them, the private test
# session of scripts/with-test-session.sh (an Xvfb display, private system and session buses, a
# scratch configuration folder), so that the command may also start X11 programs and stand-ins on
# the private system bus.
#
# Everything runs in private PID, mount and network namespaces: the desktop's own helpers cannot
# reach the real display (neither its socket in /tmp/.X11-unix nor the abstract one) or the real
# buses, HOME and every XDG folder are scratch folders in a tmpfs, and when the command ends, fails
# or is killed, the namespace's first process dies and the kernel ends every process inside.
# The command runs inside too: the portal accepts only callers it can see in its own namespace.
# It finds WAYLAND_DISPLAY (on the desktop) and DISPLAY (the Xvfb) set, and NUVRA_WAYLAND_DESKTOP
# naming the desktop; or, where the desktop cannot be had, NUVRA_NO_WAYLAND_DESKTOP saying why.
set -euo pipefail
script=$(realpath "${BASH_SOURCE[0]}")
scripts=$(dirname "$script")

usage() {
    echo "usage: $0 kde|gnome COMMAND [ARGUMENTS...]" >&2
    exit 2
}

# Third step, inside the test session: the compositor and the portal, then the command.
if [[ "${1:-}" == "--desktop" ]]; then
    desktop=$2
    shift 2
    logs=$HOME/logs
    mkdir -p "$logs"
    fail() {
        echo "with-wayland-desktop: $1; the logs:" >&2
        for log in "$logs"/*.log; do
            echo "--- $log" >&2
            tail -n 40 "$log" >&2
        done
        exit 1
    }
    export WAYLAND_DISPLAY=wayland-nuvra-test XDG_SESSION_TYPE=wayland
    export NUVRA_WAYLAND_DESKTOP=$desktop
    # The desktop's own programs live on the desktop: none may open a window on the Xvfb display
    # of the test session (a portal that did would act on that display, not on the desktop).
    on_desktop=(env -u DISPLAY QT_QPA_PLATFORM=wayland GDK_BACKEND=wayland)
    case $desktop in
    kde)
        export XDG_CURRENT_DESKTOP=KDE KWIN_COMPOSE=Q
        # /usr/bin/kwin_wayland carries a file capability (cap_sys_resource) that a container
        # may not grant, and then it cannot be started at all; a copy carries none.
        cp /usr/bin/kwin_wayland "$HOME/kwin_wayland"
        "${on_desktop[@]}" "$HOME/kwin_wayland" --virtual --width 1024 --height 768 \
            --socket "$WAYLAND_DISPLAY" --no-lockscreen --no-global-shortcuts --no-kactivities \
            >"$logs/compositor.log" 2>&1 &
        backend=/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde
        backend_name=org.freedesktop.impl.portal.desktop.kde
        ;;
    gnome)
        export XDG_CURRENT_DESKTOP=GNOME
        # Settings from a key file of the session's own, as no dconf service runs: no hot corner,
        # which a pointer crossing the top left would open the overview with, and no animations
        # to wait for.
        mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
        cat >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile" <<'SETTINGS'
[org/gnome/desktop/interface]
enable-hot-corners=false
enable-animations=false
SETTINGS
        export GSETTINGS_BACKEND=keyfile
        "${on_desktop[@]}" gnome-shell --headless --wayland --no-x11 --virtual-monitor 1024x768 \
            --wayland-display "$WAYLAND_DISPLAY" >"$logs/compositor.log" 2>&1 &
        backend=/usr/libexec/xdg-desktop-portal-gnome
        backend_name=org.freedesktop.impl.portal.desktop.gnome
        ;;
    esac
    compositor=$!
    for _ in $(seq 200); do
        [[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]] && break
        kill -0 "$compositor" 2>/dev/null || fail "the $desktop compositor ended at start"
        sleep 0.1
    done
    [[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]] ||
        fail "the $desktop compositor made no Wayland socket within 20 s"
    if [[ $desktop == gnome ]]; then
        gdbus wait --session --timeout 30 org.gnome.Mutter.RemoteDesktop ||
            fail "gnome-shell did not offer org.gnome.Mutter.RemoteDesktop within 30 s"
    fi
    # The backend first, then the portal that forwards to it.
    "${on_desktop[@]}" "$backend" >"$logs/portal-backend.log" 2>&1 &
    gdbus wait --session --timeout 30 "$backend_name" ||
        fail "the portal backend did not take $backend_name within 30 s"
    "${on_desktop[@]}" /usr/libexec/xdg-desktop-portal >"$logs/portal.log" 2>&1 &
    gdbus wait --session --timeout 30 org.freedesktop.portal.Desktop ||
        fail "xdg-desktop-portal did not take org.freedesktop.portal.Desktop within 30 s"
    exec "$@"
fi

# Second step, the first process of the namespaces: private folders, then the test session.
if [[ "${1:-}" == "--inside" ]]; then
    shift
    scratch=$1
    shift
    # Everything the desktop writes lands in a tmpfs that goes with the namespace.
    mount -t tmpfs -o mode=700 nuvra-desktop "$scratch"
    mount -t tmpfs -o mode=1777 nuvra-x11 /tmp/.X11-unix
    export TMPDIR=$scratch HOME=$scratch/home
    export XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
    export XDG_STATE_HOME=$HOME/.local/state
    mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
    unset XDG_DATA_DIRS XDG_CONFIG_DIRS XDG_SESSION_ID XDG_SEAT XDG_VTNR SESSION_MANAGER
    export LIBGL_ALWAYS_SOFTWARE=1 NO_AT_BRIDGE=1 GTK_A11Y=none
    exec "$scripts/with-test-session.sh" "$script" --desktop "$@"
fi

[[ $# -ge 2 ]] || usage
case $1 in
kde) programs=(/usr/bin/kwin_wayland /usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde) ;;
gnome) programs=(/usr/bin/gnome-shell /usr/libexec/xdg-desktop-portal-gnome) ;;
*) usage ;;
esac
programs+=(/usr/libexec/xdg-desktop-portal /usr/bin/wev)
# Without the desktop, the command runs in the plain test session, where the tests that need
# the desktop say what is missing and skip themselves.
without_desktop() {
    echo "with-wayland-desktop: $1; running without the $2 desktop" >&2
    export NUVRA_NO_WAYLAND_DESKTOP="no $2 desktop: $1"
    shift 2
    exec "$scripts/with-test-session.sh" "$@"
}
for program in "${programs[@]}"; do
    [[ -x "$program" ]] ||
        without_desktop "$program is not installed (scripts/install-deps.sh --tests)" "$@"
done
[[ $(id -u) -eq 0 ]] || without_desktop "its namespaces need root" "$@"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/nuvra-wayland.XXXXXX")
mkdir -p /tmp/.X11-unix
unshare_pid=
cleanup() {
    [[ -z "$unshare_pid" ]] || kill -KILL "$unshare_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    # The folder is a mount point in the namespaces until their last process is gone.
    for _ in $(seq 50); do
        rmdir "$scratch" 2>/dev/null && break
        sleep 0.1
    done
}
trap cleanup EXIT
trap 'exit 143' INT TERM
# --kill-child: the namespace's first process dies with unshare, and unshare dies with this
# script (--pdeathsig), even when this script is killed without a chance to clean up.
setpriv --pdeathsig KILL unshare --pid --fork --mount-proc --mount --propagation private --net \
    --kill-child=SIGKILL "$script" --inside "$scratch" "$@" &
unshare_pid=$!
status=0
wait "$unshare_pid" || status=$?
unshare_pid=
exit "$status"
