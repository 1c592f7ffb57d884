#!/usr/bin/env bash
# The layer check itself: on small trees of its own, it passes what the
# rules allow and fails each include they forbid.
set -euo pipefail
check="$(dirname "$0")/check_layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# expect PASS|FAIL FILE INCLUDE: a tree with one file holding one include.
expect() {
    local want=$1 file=$2 included=$3 got=PASS
    rm -rf "$work/src"
    mkdir -p "$work/src/$(dirname "$file")"
    printf '#include "%s"\n' "$included" >"$work/src/$file"
    bash "$check" "$work/src" 2>/dev/null || got=FAIL
    if [[ "$got" != "$want" ]]; then
        echo "check_layers: $file including $included: expected $want, got $got" >&2
        exit 1
    fi
}

expect PASS platform/x11/a.cpp platform/x11/b.h
expect PASS platform/wayland/a.cpp platform/shared/titlematch.h
expect PASS platform/gnome/a.cpp platform/keyboarddelivery.h
expect PASS platform/platformdelivery.cpp platform/kde/kdebackend.h
expect FAIL platform/wayland/a.cpp platform/x11/titlematch.h
expect FAIL platform/gnome/a.cpp platform/wayland/wlrootsconnection.h
expect FAIL platform/kde/deep/a.cpp platform/gnome/b.h
expect FAIL platform/shared/a.cpp platform/x11/b.h
expect FAIL platform/x11/a.cpp common/b.h
echo "check_layers: every rule holds on its own tree"
