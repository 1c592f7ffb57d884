#!/usr/bin/env bash
# Characters per second from the start of a delivery (the backend's call,
# the burst's first request, wtype's start) until the last character has
# arrived in foot, and whether the text arrived exactly, for
# the backend ("tavix"), wtype with the same text, and a bare burst of the
# same keys (the editor's limit). A run that has not finished within its
# time (WTYPE_LIMIT seconds for wtype, default 30) is rated by what
# arrived. Prints a table; asserts nothing.
#   typing_wayland.sh WAYLAND_DRIVER BURST_PROBE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/e2e/lib.sh"
source "$here/../../tests/e2e/wayland/sway_lib.sh"

E2E_DRIVER=$1
burst=$2
e2e_require foot wtype python3
e2e_begin
sway_start
# A keyboard that stays, as on a desktop with a real one.
e2e_spawn "${SWAY_USER_PREFIX[@]}" wtype -s 86400000
target="$E2E_DIR/typed.txt"
title="Bench target"
sway_start_foot "$title" "$target"

texts="$E2E_DIR/texts"
mkdir -p "$texts"
sway_driver print --table 10x10 >"$texts/table-10x10.txt"
sway_driver print --table 99x99 >"$texts/table-99x99.txt"
python3 -c 'import sys; sys.stdout.write("é ß € — “quoted” ‘x’ ñ Ω 中文 😀 … <p>Grüße</p>\r" * 40)' >"$texts/unicode.txt"
[[ $(id -u) == 0 ]] && chown -R nobody:nogroup "$texts"

now() { date +%s.%N; }

# Runs one method on one text; prints characters, seconds and exactness.
measure() {
    local method=$1 text=$2 limit=$3
    local expected="$E2E_DIR/expected.txt" start end
    tr '\r' '\n' <"$text" >"$expected"
    local bytes characters
    bytes=$(stat -c %s "$expected")
    characters=$(python3 -c 'import sys; print(len(open(sys.argv[1], encoding="utf-8").read()))' "$text")
    : >"$target"
    sway_as_user swaymsg "[title=\"$title\"] focus" >/dev/null
    local started="$E2E_DIR/started.txt"
    : >"$started"
    start=$(now)
    # Started directly (not through a shell function), so that $! is the
    # typing process itself and the kill below stops it.
    local as_user=("${SWAY_USER_PREFIX[@]}")
    case $method in
    tavix) "${as_user[@]}" env -u QT_QPA_PLATFORM "$E2E_DRIVER" deliver "$title" --file "$text" \
        >"$E2E_DIR/result.txt" 2>"$started" & ;;
    wtype) "${as_user[@]}" wtype -- "$(cat "$expected")" & ;;
    burst) "${as_user[@]}" "$burst" "$text" 2>"$started" & ;;
    esac
    local pid=$! deadline=$((SECONDS + limit))
    while (($(stat -c %s "$target") < bytes)) && ((SECONDS < deadline)); do
        sleep 0.005
    done
    end=$(now)
    if grep -q '^started=' "$started"; then
        start=$(sed -n 's/^started=//p' "$started")
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    local exact=no arrived
    cmp -s "$target" "$expected" && exact=yes
    arrived=$(python3 -c 'import sys; print(len(open(sys.argv[1], encoding="utf-8", errors="ignore").read()))' "$target")
    printf '%s %s %s %s\n' "$characters" "$arrived" "$(python3 -c "print('%.3f' % ($end - $start))")" "$exact"
}

# An editor flooded with keys may crash; the next run gets a new one.
ensure_target() {
    sway_has_title "$title" && return
    e2e_log "foot is gone; starting it again"
    sway_start_foot "$title" "$target"
}

printf '%-12s %-7s %7s %8s %9s %8s %-5s\n' text method chars arrived seconds chars/s exact
for name in table-10x10 table-99x99 unicode; do
    for method in tavix burst wtype; do
        limit=120
        [[ $method == burst ]] && limit=30
        [[ $method == wtype ]] && limit=${WTYPE_LIMIT:-30}
        ensure_target
        read -r characters arrived seconds exact < <(measure "$method" "$texts/$name.txt" "$limit")
        rate=$(python3 -c "print('%.0f' % ($arrived / $seconds))")
        printf '%-12s %-7s %7s %8s %9s %8s %-5s\n' "$name" "$method" "$characters" "$arrived" "$seconds" "$rate" "$exact"
    done
done
