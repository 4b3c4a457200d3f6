#!/usr/bin/env bash
# The installer as a user meets it, in the private Wine prefix of the test session: a silent
# install for the current user (the program under the user's own programs folder, a Start-menu
# entry, the uninstaller registered in the user's part of the registry and nothing machine-wide),
# the installed program answering --version through a pipe, an uninstall refused while the clock
# runs, then a silent uninstall that takes all of it away again.
#
#   installer_check.sh INSTALLER.exe WINE_RUN VERSION_TEXT
#
# INSTALLER.exe is made by the package target; WINE_RUN is scripts/wine-run.sh, which refuses to
# run outside scripts/with-test-session.sh --wine.
set -euo pipefail
if [[ $# -ne 3 ]]; then
    echo "usage: $0 INSTALLER.exe WINE_RUN VERSION_TEXT" >&2
    exit 2
fi
installer=$1 wine_run=$2 version_text=$3

if [[ ! -f "$installer" ]]; then
    echo "FAIL: $installer is missing: build it first (cmake --build --preset windows --target package)" >&2
    exit 1
fi

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
wine() { "$wine_run" "$@" </dev/null; }

# A folder of the prefix user as Windows names it, and where it is on this disk.
windows_folder() { wine cmd /c echo "%$1%" | tr -d '\r'; }
unix_path() { wine winepath -u "$1" | tr -d '\r'; }

local_app_data=$(windows_folder LOCALAPPDATA)
[[ "$local_app_data" == *:\\* ]] || { echo "FAIL: Wine gave '$local_app_data' for %LOCALAPPDATA%" >&2; exit 1; }
install_dir=$(unix_path "$local_app_data\\Programs\\Nuvra")
shortcut=$(unix_path "$(windows_folder APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\Nuvra.lnk")
common_shortcut=$(unix_path "$(windows_folder ProgramData)\\Microsoft\\Windows\\Start Menu\\Programs\\Nuvra.lnk")
program_files_dir=$(unix_path "$(windows_folder ProgramFiles)\\Nuvra")
user_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Nuvra'
machine_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Nuvra'

[[ ! -e "$install_dir" ]] || { echo "FAIL: $install_dir exists before installing" >&2; exit 1; }

# ---- install ----
wine "$installer" /S || { echo "FAIL: the silent install of $installer failed (exit $?)" >&2; exit 1; }

for file in nuvra.exe Uninstall.exe; do
    [[ -f "$install_dir/$file" ]] || fail "no $file in $install_dir after installing"
done
if [[ -f "$shortcut" ]]; then
    # Shell link header: LinkFlags at byte 20; 0x40 says an icon location is stored.
    flags=$(od -An -tu4 -j20 -N4 "$shortcut" | tr -d ' ')
    ((flags & 0x40)) || fail "the Start-menu entry has no icon"
    grep -aqi 'Programs\\Nuvra\\nuvra\.exe' "$shortcut" ||
        fail "the Start-menu entry does not point at the installed nuvra.exe"
else
    fail "no Start-menu entry $shortcut"
fi
uninstall_string=$(wine reg query "$user_key" /v UninstallString 2>/dev/null | tr -d '\r' || true)
[[ "$uninstall_string" == *'Programs\Nuvra\Uninstall.exe'* ]] ||
    fail "no uninstaller registered under $user_key: '$uninstall_string'"
for name in DisplayName DisplayVersion DisplayIcon; do
    wine reg query "$user_key" /v "$name" >/dev/null 2>&1 || fail "no $name under $user_key"
done
# Nothing for all users: no rights were asked for, none should have been used.
wine reg query "$machine_key" >/dev/null 2>&1 && fail "the installer wrote $machine_key"
[[ ! -e "$common_shortcut" ]] || fail "the installer made the all-users entry $common_shortcut"
[[ ! -e "$program_files_dir" ]] || fail "the installer made $program_files_dir"

# ---- the installed program ----
if [[ -f "$install_dir/nuvra.exe" ]]; then
    answer=$(timeout 60 "$wine_run" "$install_dir/nuvra.exe" --version </dev/null | tr -d '\r') ||
        fail "the installed nuvra.exe --version failed"
    [[ "$answer" == "$version_text" ]] ||
        fail "the installed nuvra.exe --version printed '$answer', not '$version_text'"
fi

# ---- uninstalling while the clock runs ----
# Windows will not delete a running program's file: the uninstaller must stop before it takes
# anything away, not leave a clock without its registration. Run in place (_?=), it answers with
# its exit status instead of handing over to a copy of itself.
if [[ -f "$install_dir/nuvra.exe" && -f "$install_dir/Uninstall.exe" ]]; then
    "$wine_run" "$install_dir/nuvra.exe" </dev/null >/dev/null 2>&1 &
    clock_pid=$!
    trap 'kill "$clock_pid" 2>/dev/null || true' EXIT
    window=
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --name '^Nuvra ' 2>/dev/null | head -n1 || true)
        [[ -n "$window" ]] && break
        kill -0 "$clock_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [[ -n "$window" ]]; then
        status=0
        wine "$install_dir/Uninstall.exe" /S "_?=$local_app_data\\Programs\\Nuvra" || status=$?
        ((status != 0)) || fail "uninstalling while the clock runs reported success"
        [[ -f "$install_dir/nuvra.exe" ]] || fail "uninstalling while the clock runs removed nuvra.exe"
        [[ -f "$shortcut" ]] || fail "uninstalling while the clock runs removed the Start-menu entry"
        wine reg query "$user_key" >/dev/null 2>&1 ||
            fail "uninstalling while the clock runs removed $user_key"
    else
        fail "the installed nuvra.exe showed no window within 30 s"
    fi
    kill "$clock_pid" 2>/dev/null || true
    wait "$clock_pid" 2>/dev/null || true
fi

# ---- uninstall ----
if [[ -f "$install_dir/Uninstall.exe" ]]; then
    wine "$install_dir/Uninstall.exe" /S || fail "the silent uninstall failed (exit $?)"
    # The uninstaller hands over to a copy of itself in %TEMP% and returns at once; the copy
    # removes the folder.
    for _ in $(seq 300); do
        [[ -e "$install_dir" ]] || break
        sleep 0.1
    done
    if [[ -e "$install_dir" ]]; then
        fail "$install_dir is still there 30 s after uninstalling: $(ls -A "$install_dir" | tr '\n' ' ')"
    fi
    [[ ! -e "$shortcut" ]] || fail "the Start-menu entry $shortcut is still there after uninstalling"
    wine reg query "$user_key" >/dev/null 2>&1 && fail "$user_key is still there after uninstalling"
fi

if ((failures > 0)); then
    echo "$failures problem(s) with $installer" >&2
    exit 1
fi
echo "$installer: installed into $install_dir with its Start-menu entry and registration," \
    "'$answer' from the installed program, and uninstalled without a trace"
