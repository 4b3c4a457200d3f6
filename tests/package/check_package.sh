#!/usr/bin/env bash
# Checks the Debian package as a user's machine would meet it, without installing it: its
# files and control fields, its desktop entry, AppStream metadata, manual pages and changelog,
# lintian's verdict, and the program run from a throwaway root.
#
#   tests/package/check_package.sh PACKAGE.deb VERSION APP_ID
#
# ctest runs it after making the package (debian_package_check); it runs the unpacked program
# only for --version, which opens no display, yet like every test that runs the program it runs
# inside a private session of its own (scripts/with-test-session.sh).
set -euo pipefail

deb=$1 version=$2 app_id=$3
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

[[ -f "$deb" ]] || { echo "FAIL: no package at $deb" >&2; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

# The files: exactly these, so that a stray install rule (a test program, a header) shows.
expected_files=(
    ./usr/bin/nuvra
    ./usr/libexec/nuvra/nuvra-hands
    "./usr/share/applications/$app_id.desktop"
    "./usr/share/metainfo/$app_id.metainfo.xml"
    ./usr/share/icons/hicolor/16x16/apps/nuvra.png
    ./usr/share/icons/hicolor/32x32/apps/nuvra.png
    ./usr/share/icons/hicolor/256x256/apps/nuvra.png
    ./usr/share/man/man1/nuvra.1.gz
    ./usr/share/man/it/man1/nuvra.1.gz
    ./usr/share/doc/nuvra/copyright
    ./usr/share/doc/nuvra/changelog.gz
)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
wanted=$(printf '%s\n' "${expected_files[@]}" | sort)
[[ "$files" == "$wanted" ]] ||
    fail "the package's files differ from the expected ones:
$(diff <(echo "$wanted") <(echo "$files") | grep '^[<>]' || true)"
dpkg-deb -c "$deb" | awk '$2 != "root/root" { bad = 1 } END { exit bad }' ||
    fail "files not owned by root in the package"

# The control fields; the dependencies are what dpkg-shlibdeps reads from the program, versioned
# where the libraries say so.
field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Package)" == nuvra ]] || fail "Package is '$(field Package)'"
[[ "$(field Version)" == "$version" ]] || fail "Version is '$(field Version)', not $version"
[[ "$(field Architecture)" == "$(dpkg --print-architecture)" ]] ||
    fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
depended=" $(sed -e 's/ ([^)]*)//g; s/,/ /g' <<<"$depends") "
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 libx11-6 \
               libxtst6 libxss1; do
    [[ "$depended" == *" $library "* ]] || fail "Depends lacks $library: $depends"
done
for name in Maintainer Section Priority Homepage Description Installed-Size; do
    [[ -n "$(field "$name")" ]] || fail "the control field $name is empty"
done

dpkg-deb -x "$deb" "$root"

# The program from the throwaway root: what --version says is the project's version.
said=$("$root/usr/bin/nuvra" --version) || fail "nuvra --version failed"
[[ "$said" == "Nuvra $version" ]] || fail "nuvra --version says '$said', not 'Nuvra $version'"

desktop_entry="$root/usr/share/applications/$app_id.desktop"
out=$(desktop-file-validate "$desktop_entry" 2>&1) || fail "desktop-file-validate: $out"
[[ -z "$out" ]] || fail "desktop-file-validate: $out"
for key in "Name[it]" "Comment[it]" "Keywords[it]" Comment Keywords; do
    awk -v key="$key=" 'index($0, key) == 1 && length($0) > length(key) { found = 1 }
                        END { exit !found }' "$desktop_entry" || fail "the desktop entry has no $key"
done
grep -qx 'Categories=Utility;Clock;' "$desktop_entry" || fail "the desktop entry's categories"

metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) ||
    fail "appstreamcli validate: $out"
grep -q "<release version=\"$version\"" "$metainfo" ||
    fail "the metainfo's newest release is not $version"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $app_id.desktop"

# The manual pages render without a single warning from man or groff, and show the version.
for page in "$root/usr/share/man/man1/nuvra.1.gz" "$root/usr/share/man/it/man1/nuvra.1.gz"; do
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$root/man-warnings") ||
        fail "man -l $page failed"
    [[ ! -s "$root/man-warnings" ]] || fail "man -l $page warns: $(cat "$root/man-warnings")"
    grep -q "Nuvra $version" <<<"$text" || fail "$page does not show the version $version"
done

zcat "$root/usr/share/doc/nuvra/changelog.gz" >"$root/changelog"
changelog_version=$(dpkg-parsechangelog -l "$root/changelog" -S Version) ||
    fail "the changelog does not parse"
[[ "$changelog_version" == "$version" ]] ||
    fail "the changelog's newest entry is $changelog_version, not $version"

# lintian: no errors; a warning only if docs/building-and-testing.md explains it (listed here
# with it). Its own failure to run is a failure too, not an empty report.
explained_warnings=()
lintian_report=$(lintian --fail-on none --tag-display-limit 0 "$deb" 2>&1) ||
    fail "lintian did not run: $lintian_report"
while read -r tag_line; do
    [[ -n "$tag_line" ]] || continue
    kind=${tag_line%%:*}
    tag=$(awk '{ print $3 }' <<<"$tag_line")
    case "$kind" in
    E) fail "lintian: $tag_line" ;;
    W) [[ " ${explained_warnings[*]} " == *" $tag "* ]] || fail "lintian: $tag_line" ;;
    esac
done < <(grep -E '^[EW]: ' <<<"$lintian_report" || true)

if ((failures > 0)); then
    echo "$failures check(s) of $deb failed" >&2
    exit 1
fi
echo "$deb: files, control fields, desktop entry, metainfo, manuals, changelog, lintian and" \
     "--version all as expected"
