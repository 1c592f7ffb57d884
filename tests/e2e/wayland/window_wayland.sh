#!/usr/bin/env bash
# Through the program's own window inside a headless sway, as a user would:
# the editor's title typed into Document Title, then a user tag long enough
# for the progress to show (a 60 x 60 table) pasted with Alt+P on the tab
# "User Tags". Nothing of the program may take the focus from the editor
# meanwhile: every character arrives and no error box opens.
#   window_wayland.sh WAYLAND_DRIVER TAVIX
set -euo pipefail
source "$(dirname "$0")/sway_lib.sh"

E2E_DRIVER=$1
tavix=$2
e2e_require foot wtype sqlite3 python3
e2e_begin
sway_start

target="$E2E_DIR/typed.txt"
title="Tavix target"
text_sink "$title" "$target"

# The table, as the table builder makes it, is the library's only tag.
driver print --table 60x60 >"$E2E_DIR/table.txt"
characters=$(wc -c <"$E2E_DIR/table.txt")
((characters > 30000)) || e2e_fail "the table has only $characters characters"
start_tool "$tavix" "$(user_tag_sql Table "$E2E_DIR/table.txt")"

# Keys as the user presses them, into the window that has the focus. A
# keyboard stays on the seat, as on a desktop: keys of a first keyboard
# come before the window has asked for it, and are lost.
sway_seat_keyboard
sleep 0.5
press() { as_user wtype "$@"; }

focus_tool
type_title "$title"
press -k Escape # the completion list
press -k Tab -k Right # the tab strip, then "User Tags"
press -M alt p -m alt # Paste

tr '\r' '\n' <"$E2E_DIR/table.txt" >"$E2E_DIR/expected.txt"
deadline=$((SECONDS + 120))
until cmp -s "$target" "$E2E_DIR/expected.txt"; do
    if has_title "Tag Error" || ((SECONDS >= deadline)); then
        arrived=$(wc -c <"$target")
        e2e_fail "$arrived of $characters characters arrived; windows: $(desktop_windows | tr '\n' ' ')"
    fi
    sleep 0.2
done
e2e_log "ok: all $characters characters arrived"
sleep 1
! has_title "Tag Error" || e2e_fail "a Tag Error box opened after the text arrived"
[[ "$(focused_title)" == "$title" ]] || e2e_fail "the focus is on '$(focused_title)', not the editor"
echo "PASS: a long user tag through the program's window on Wayland"
