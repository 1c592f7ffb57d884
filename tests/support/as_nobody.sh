#!/usr/bin/env bash
# Runs a test program as the user nobody when run as root (as CI runs), so
# that cases about files and folders a user may not write are not skipped:
# root may write anything. The program runs from a copy in a folder of its
# own, which nobody may read wherever the build folder is, with its home,
# runtime and data folders there too.
#   as_nobody.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
if [[ $(id -u) != 0 ]] || ! command -v setpriv >/dev/null; then
    exec "$@"
fi
work=$(mktemp -d /tmp/tvx-nb.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/runtime" "$work/data-home" "$work/data-dirs" "$work/tmp"
cp "$1" "$work/"
chown -R nobody:nogroup "$work"
chmod 700 "$work/runtime"
program="$work/$(basename "$1")"
shift
cd "$work"
setpriv --reuid=nobody --regid=nogroup --clear-groups -- env HOME="$work" TMPDIR="$work/tmp" \
    XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/data-home" XDG_DATA_DIRS="$work/data-dirs" \
    "$program" "$@"
