#!/usr/bin/env bash
# Runs a command in a private mount namespace whose /etc is an overlay of the real one, so that
# the command (and the tests it starts) may replace /etc/localtime as the desktop does when it
# changes the time zone. Every change lands in a small tmpfs that goes with the namespace: the
# machine's own /etc is never written.
#
#   tests/support/private-etc.sh [--zone NAME] COMMAND [ARGUMENTS...]
#
# With --zone, /etc/localtime starts as a link to that zone of /usr/share/zoneinfo and TZ is
# taken out of the environment, so that the zone comes from /etc/localtime alone.
# The command runs with NUVRA_PRIVATE_ETC=1 and keeps this script's process id, so that a test
# can enter the namespace of a program it started this way (nsenter --target PID --mount). As
# root a mount namespace is enough; otherwise a user namespace gives the right to mount. Where
# neither can be made, the command runs as it is, without NUVRA_PRIVATE_ETC, and the tests that
# need it skip themselves.
set -euo pipefail

if [[ "${1:-}" == "--inside" ]]; then
    shift
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/nuvra-etc.XXXXXX")
    mount -t tmpfs -o size=4m,mode=700 nuvra-etc "$scratch"
    mkdir "$scratch/upper" "$scratch/work"
    options="lowerdir=/etc,upperdir=$scratch/upper,workdir=$scratch/work"
    [[ $(id -u) -eq 0 && -z "${NUVRA_PRIVATE_ETC_USERNS:-}" ]] || options+=",userxattr"
    mount -t overlay nuvra-etc -o "$options" /etc
    # The overlay holds on to its layers; the folder they were reached through can go.
    umount -l "$scratch"
    rmdir "$scratch"
    if [[ -n "${NUVRA_PRIVATE_ETC_ZONE:-}" ]]; then
        ln -sfn "/usr/share/zoneinfo/$NUVRA_PRIVATE_ETC_ZONE" /etc/localtime
        unset TZ
    fi
    export NUVRA_PRIVATE_ETC=1
    unset NUVRA_PRIVATE_ETC_USERNS NUVRA_PRIVATE_ETC_ZONE
    exec "$@"
fi

if [[ "${1:-}" == "--zone" ]]; then
    [[ -e "/usr/share/zoneinfo/${2:-}" ]] || { echo "private-etc: no time zone '${2:-}'" >&2; exit 2; }
    export NUVRA_PRIVATE_ETC_ZONE=$2
    shift 2
fi

if [[ $(id -u) -eq 0 ]] && unshare --mount --propagation private true 2>/dev/null; then
    exec unshare --mount --propagation private -- "$0" --inside "$@"
fi
if unshare --user --map-root-user --mount true 2>/dev/null; then
    export NUVRA_PRIVATE_ETC_USERNS=1
    exec unshare --user --map-root-user --mount --propagation private -- "$0" --inside "$@"
fi
echo "private-etc: no mount namespace can be made here; running without a private /etc" >&2
unset NUVRA_PRIVATE_ETC_ZONE
exec "$@"
