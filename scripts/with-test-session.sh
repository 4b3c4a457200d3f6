#!/usr/bin/env bash
# Runs a command inside a private test session: its own Xvfb display, a private dbus-daemon
# standing in for the system bus (with no service directories, so nothing real can ever be
# activated through it), a private session bus, and an empty configuration folder. Everything
# is stopped when the command ends. Nothing here can reach the real display, the real system
# bus or the user's settings.
#
# With --wine, also a private Wine prefix with its own wineserver, for the Windows program and
# its tests; they run through scripts/wine-run.sh.
set -euo pipefail

wine=false
if [[ "${1:-}" == "--wine" ]]; then
    wine=true
    shift
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/nuvra-session.XXXXXX")
pids=()
cleanup() {
    if $wine; then /usr/lib/wine/wineserver -k 2>/dev/null || true; fi
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Display: let Xvfb pick a free number and tell us which.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1920x1080x24 -nolisten tcp -noreset \
    >"$work/xvfb.log" 2>&1 &
pids+=($!)
# For the tests that stall the display on purpose, as a busy X server would.
export NUVRA_TEST_X_SERVER_PID=$!
read -r -t 20 display_number <&"$displayfd" || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$display_number"
# An X11 session: a Wayland desktop the tests were started from must not send keys its way.
unset WAYLAND_DISPLAY XDG_SESSION_TYPE

bus_config() {
    cat <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$1</type>
  <listen>unix:path=$work/$1_bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_type="method_return"/>
    <allow send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="signal"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
  </policy>
</busconfig>
CONF
}
for bus in system session; do
    bus_config "$bus" >"$work/$bus.conf"
    dbus-daemon --config-file="$work/$bus.conf" --nofork --print-address=1 >"$work/$bus.address" 2>"$work/$bus.log" &
    pids+=($!)
done
for bus in system session; do
    for _ in $(seq 100); do [[ -s "$work/$bus.address" ]] && break; sleep 0.05; done
    [[ -s "$work/$bus.address" ]] || { echo "dbus-daemon ($bus) did not start:" >&2; cat "$work/$bus.log" >&2; exit 1; }
done
export DBUS_SYSTEM_BUS_ADDRESS=$(head -n1 "$work/system.address")
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/session.address")

mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
export HOME_FOR_TESTS="$work"
export QT_QPA_PLATFORM=xcb
export LC_ALL=C.UTF-8 LANG=C.UTF-8

if $wine; then
    export WINEPREFIX="$work/wine" WINEARCH=win64 WINEDEBUG=-all NUVRA_WINE_SESSION=1
    # No Mono or Gecko: nothing here needs them, and Wine would offer to download them.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    # A persistent wineserver with its output away from the caller's pipes (ctest would wait for
    # them to close), and the prefix made before the first test, which takes seconds.
    mkdir -p "$WINEPREFIX"
    /usr/lib/wine/wineserver -p >"$work/wineserver.log" 2>&1 </dev/null
    "$(dirname "${BASH_SOURCE[0]}")/wine-run.sh" cmd /c exit >"$work/wineboot.log" 2>&1 </dev/null ||
        { echo "Wine could not make its prefix:" >&2; cat "$work/wineboot.log" >&2; exit 1; }
fi

# What the session set, for a command that hands the session on to others
# (scripts/run-windows-tests.sh).
export NUVRA_SESSION_ENV="$work/session.env"
for name in DISPLAY NUVRA_TEST_X_SERVER_PID DBUS_SYSTEM_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS XDG_CONFIG_HOME \
            XDG_RUNTIME_DIR HOME_FOR_TESTS QT_QPA_PLATFORM LC_ALL LANG WINEPREFIX WINEARCH \
            WINEDEBUG WINEDLLOVERRIDES NUVRA_WINE_SESSION; do
    if [[ -v $name ]]; then printf 'export %s=%q\n' "$name" "${!name}"; fi
done >"$NUVRA_SESSION_ENV"

"$@"
