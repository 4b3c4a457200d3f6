#!/usr/bin/env bash
# What Windows reads from the program file before it runs a line of it: the GUI subsystem (no
# console window opens with the clock), imports from Windows' own DLLs only (the program is one
# file that runs on any Windows, nothing of the compiler's runtime beside it), and the resources:
# icon, dial, version block and a manifest that Windows accepts and that asks for what the
# window needs.
#
#   program_file_check.sh OBJDUMP OBJCOPY WINDRES PROGRAM.exe VERSION
set -euo pipefail
if [[ $# -ne 5 ]]; then
    echo "usage: $0 OBJDUMP OBJCOPY WINDRES PROGRAM.exe VERSION" >&2
    exit 2
fi
objdump=$1 objcopy=$2 windres=$3 program=$4 version=$5

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

[[ -f "$program" ]] || { echo "FAIL: $program is missing; build the nuvra target first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$objdump" -p "$program" >"$work/headers" || { echo "FAIL: $objdump cannot read $program" >&2; exit 1; }

subsystem=$(awk '$1 == "Subsystem" {print $2 + 0}' "$work/headers")
[[ "$subsystem" == 2 ]] || fail "subsystem is '$subsystem', not 2 (Windows GUI)"

# Windows' own DLLs, and the API sets the Universal CRT is reached through.
allowed='^(kernel32|user32|gdi32|advapi32|comctl32|comdlg32|shell32|shlwapi|ole32|oleaut32|uxtheme|dwmapi|msimg32|version|winmm|powrprof|wtsapi32|bcrypt|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'
mapfile -t dlls < <(awk '/DLL Name:/ {print tolower($3)}' "$work/headers")
[[ ${#dlls[@]} -gt 0 ]] || fail "no imported DLLs found in the objdump output"
for dll in "${dlls[@]}"; do
    [[ "$dll" =~ $allowed ]] || fail "imports $dll, which is not one of Windows' own DLLs"
done

# The resource table as windres reads it back from the file.
"$windres" -J coff -O rc -i "$program" >"$work/resources.rc" ||
    { echo "FAIL: $windres cannot read the resources of $program" >&2; exit 1; }
while IFS='|' read -r what pattern; do
    grep -qE "$pattern" "$work/resources.rc" || fail "no $what resource"
done <<'TABLE'
icon NUVRA|^"NUVRA" 14 /\* RT_GROUP_ICON \*/
bitmap DIAL|^"DIAL" 2 /\* RT_BITMAP \*/
version block|^1 VERSIONINFO
manifest (RT_MANIFEST 1)|^1 24 /\* RT_MANIFEST \*/
TABLE

# The manifest itself, raw from the resource section: Windows refuses to start a program whose
# manifest is not well-formed XML.
"$objcopy" --dump-section .rsrc="$work/rsrc" "$program" "$work/copy.exe"
perl -0777 -ne 'print $1 if /(<\?xml.*?<\/assembly>)/s' "$work/rsrc" >"$work/manifest.xml"
if [[ ! -s "$work/manifest.xml" ]]; then
    fail "no manifest XML in the resource section"
elif ! xmllint --noout "$work/manifest.xml"; then
    fail "the manifest is not well-formed XML"
else
    value() { xmllint --xpath "$1" "$work/manifest.xml" 2>/dev/null || true; }
    el() { echo "*[local-name()='$1']"; }
    while IFS='|' read -r what xpath expected; do
        got=$(value "$xpath")
        [[ "$got" == "$expected" ]] || fail "manifest: $what is '$got', not '$expected'"
    done <<TABLE
version|string(/$(el assembly)/$(el assemblyIdentity)/@version)|$version.0
execution level|string(//$(el requestedExecutionLevel)/@level)|asInvoker
DPI awareness|normalize-space(//$(el dpiAwareness))|PerMonitorV2, PerMonitor
DPI awareness before Windows 10|normalize-space(//$(el dpiAware))|true/pm
Common Controls version|string(//$(el dependentAssembly)/$(el assemblyIdentity)[@name='Microsoft.Windows.Common-Controls']/@version)|6.0.0.0
Windows 7|count(//$(el supportedOS)[@Id='{35138b9a-5d96-4fbd-8e2d-a2440225f93a}'])|1
Windows 8|count(//$(el supportedOS)[@Id='{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}'])|1
Windows 8.1|count(//$(el supportedOS)[@Id='{1f676c76-80e1-4239-95bb-83d0f6d0da78}'])|1
Windows 10 and 11|count(//$(el supportedOS)[@Id='{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'])|1
TABLE
fi

if ((failures > 0)); then
    echo "$failures problem(s) in $program" >&2
    exit 1
fi
echo "$program: GUI subsystem; imports ${dlls[*]}; icon, dial, version and manifest present"
