#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and is missing.
# Quick and silent when everything is already there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config lld
    qt6-base-dev libgl-dev libxtst-dev libxss-dev libx11-dev libxcb1-dev libxcb-render0-dev
    libxcb-screensaver0-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    fonts-liberation
)
if [[ "${1:-}" == "--tests" ]]; then
    # A private display and private buses for the tests, the clock faker for the end-to-end
    # run, and xclock to compare the idle figures against.
    packages+=(xvfb xauth dbus-daemon dbus-bin faketime libfaketime x11-apps x11-utils xdotool)
    # GNOME's settings tool and interface schema, which the caret settings are read with.
    packages+=(libglib2.0-bin gsettings-desktop-schemas)
    # The Windows program: the mingw-w64 cross toolchain, Wine to run it and its tests, NSIS for
    # its installer, xmllint to read its manifest back. And every source formatted alike.
    packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 nsis libxml2-utils
               clang-format)
    # The parsers' fuzz targets: clang with libFuzzer.
    packages+=(clang libclang-rt-14-dev)
    # The Debian package: its dependencies read from the program (dpkg-shlibdeps), and the
    # checks of its entry, metadata, manual page and contents.
    packages+=(dpkg-dev file desktop-file-utils appstream lintian man-db groff-base)
    # The keys through the desktop portal on real Wayland desktops, headless: KDE's compositor
    # and portal (a Qt 5 program, hence Qt 5's Wayland platform), GNOME's shell and portal, the
    # portal itself, and a native Wayland window (wev) that receives the keys.
    packages+=(kwin-wayland xdg-desktop-portal-kde qtwayland5 gnome-shell xdg-desktop-portal-gnome
               xdg-desktop-portal wev)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
        echo "Missing packages: ${missing[*]}" >&2
        echo "Install them as root (apt-get install ${missing[*]}), or install sudo." >&2
        exit 1
    fi
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
