#!/usr/bin/env bash
# Delivery into a real editor inside a headless sway: the program's Wayland
# backend finds foot by its title, activates it and types; the terminal
# copies every key to a file as it arrives.
#   deliver_wayland.sh WAYLAND_DRIVER TAVIX
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
source "$here/sway_lib.sh"
source "$here/cases_lib.sh"

E2E_DRIVER=$1
tavix=$2
e2e_require foot wtype python3
e2e_begin
# Every keyboard sway configures starts with CapsLock on.
SWAY_EXTRA_CONFIG='input type:keyboard xkb_capslock enabled'
sway_start

# The program itself runs as a native Wayland client there, and its own
# window is never offered as a target.
[[ "$(sway_driver platform)" == wayland ]] || e2e_fail "Qt does not run on Wayland in sway"
cases_start_tavix "$tavix"

target="$E2E_DIR/typed.txt"
title="Tavix target"
sway_start_foot "$title" "$target"
foot_pid=$(e2e_last_pid)
clear_target() { : >"$target"; }
sway_driver titles | grep -qF "$title" || e2e_fail "the editor is not among the window titles"
! sway_driver titles | grep -qxF "HTML Tavix Tags" || e2e_fail "the program's own window is offered as a target"

deliver_and_check() {
    local what=$1 expected=$2
    shift 2
    clear_target
    local output
    output=$(sway_driver deliver "$@")
    expect_result "$output" '^error=0 ' "$what"
    expect_file "$target" "$expected" "$what"
}

focus_tavix
printf '%s' '<h1></h1>' >"$E2E_DIR/h1.txt"
deliver_and_check "H1" '<h1></h1>' "$title" --file "$E2E_DIR/h1.txt"
focus_tavix
output_of html new_html_saved
deliver_and_check "New HTML skeleton" "$html" "$title" --new-html

printf '%s' "$unicode_tag" >"$E2E_DIR/unicode.txt"
for layout in us de ru; do
    sway_as_user swaymsg "input type:keyboard xkb_layout $layout" >/dev/null
    focus_tavix
    output_of expected as_saved "$unicode_tag"
    deliver_and_check "Unicode user tag, layout $layout, CapsLock on" "$expected" "$title" --file "$E2E_DIR/unicode.txt"
done
sway_as_user swaymsg "input type:keyboard xkb_layout us" >/dev/null

# The beginning of the title, in another case.
focus_tavix
deliver_and_check "title by its beginning, any case" '<h1></h1>' "$(tr '[:upper:]' '[:lower:]' <<<"${title:0:5}")" --file "$E2E_DIR/h1.txt"

# A title no window has: WindowNotFound (the "Tag Error" box), nothing typed.
clear_target
focus_tavix
output=$(sway_driver deliver "No such window here" --file "$E2E_DIR/h1.txt")
expect_result "$output" '^error=2 typed=0 ' "a missing window is reported"
sleep 0.5
[[ ! -s "$target" ]] || e2e_fail "something was typed although no window has the title"
[[ "$(sway_focused_title)" == "HTML Tavix Tags" ]] || e2e_fail "the focus moved although no window has the title"
e2e_log "ok: a title no window has"

# The editor stops reading for two seconds early in a long text: the keys
# wait for it instead of overflowing its connection (which would cost it
# its text, or foot its life), and every one arrives.
sway_driver print --table 45x45 | tr '\r' '\n' >"$E2E_DIR/table.txt"
clear_target
focus_tavix
output=$(sway_driver deliver "$title" --table 45x45 --at 2000 \
    "(kill -STOP $foot_pid; sleep 2; kill -CONT $foot_pid) >/dev/null 2>&1 &")
expect_result "$output" '^error=0 ' "a long text while the editor pauses"
output_of expected cat "$E2E_DIR/table.txt"
expect_file "$target" "$expected" "the whole table reached an editor that paused for two seconds"

# The editor stops reading as one delivery ends, far behind with it, and
# the next follows at once, as a queued one does: that one waits for the
# editor to catch up instead of flooding it (the compositor would cut the
# editor off, its text with it). Once the editor reads again, both texts
# arrive whole and it is still there.
python3 -c 'import sys; sys.stdout.write("<p>first</p>\r" * 150)' >"$E2E_DIR/first.txt"
sway_driver print --table 30x30 >"$E2E_DIR/second.txt"
# A keyboard that stays on the seat (wtype holding one): where ours is the
# only one, a stopped editor never takes it, and the keys are lost anyway.
e2e_spawn "${SWAY_USER_PREFIX[@]}" wtype -s 86400000
seat_keyboard=$(e2e_last_pid)
sleep 0.5
clear_target
focus_tavix
kill -STOP "$foot_pid"
output=$(sway_driver deliver "$title" --file "$E2E_DIR/first.txt")
expect_result "$output" '^error=0 ' "a text the stopped editor's connection holds"
(sleep 3; kill -CONT "$foot_pid") >/dev/null 2>&1 &
output=$(sway_driver deliver "$title" --file "$E2E_DIR/second.txt")
kill -CONT "$foot_pid" 2>/dev/null || true
expect_result "$output" '^error=0 ' "the next text while the editor is behind"
cat "$E2E_DIR/first.txt" "$E2E_DIR/second.txt" | tr '\r' '\n' >"$E2E_DIR/both.txt"
output_of expected cat "$E2E_DIR/both.txt"
expect_file "$target" "$expected" "both texts reached an editor that was behind"
kill -0 "$foot_pid" 2>/dev/null && sway_has_title "$title" || e2e_fail "the editor lost its connection"
e2e_log "ok: the next delivery waited for an editor that was behind"
kill "$seat_keyboard"

# The focus moves to another window after 300 characters: the delivery
# stops, reports how far it came, and the other window gets nothing.
other="$E2E_DIR/other.txt"
sway_start_foot "Bystander" "$other"
python3 -c 'import sys; sys.stdout.write("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\r" * 80)' >"$E2E_DIR/long.txt"
clear_target
focus_tavix
output=$(sway_driver deliver "$title" --file "$E2E_DIR/long.txt" --at 300 \
    "swaymsg '[title=\"Bystander\"] focus' >/dev/null")
expect_result "$output" '^error=4 typed=([0-9]+) ' "the lost focus is reported"
typed=${BASH_REMATCH[1]}
((typed >= 300 && typed < 5000)) || e2e_fail "typed=$typed after the focus moved at 300"
sleep 0.5
[[ ! -s "$other" ]] || e2e_fail "keys went into the window that took the focus: $(head -c 80 "$other")"
arrived=$(tr -d '\n' <"$target" | wc -c)
lines=$(wc -l <"$target")
((arrived + lines == typed)) || e2e_fail "$((arrived + lines)) characters arrived, the backend says $typed"
e2e_log "ok: focus moved mid-delivery after $typed characters, nothing in the other window"
echo "PASS: Wayland delivery into foot"
