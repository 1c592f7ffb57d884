#!/usr/bin/env bash
# Delivery into a real editor inside a headless sway: the program's Wayland
# backend finds foot by its title, activates it and types; the terminal
# copies every key to a file as it arrives.
#   deliver_wayland.sh WAYLAND_DRIVER TAVIX
set -euo pipefail
source "$(dirname "$0")/sway_lib.sh"

E2E_DRIVER=$1
tavix=$2
e2e_require foot wtype python3
e2e_begin
# Every keyboard sway configures starts with CapsLock on.
SWAY_EXTRA_CONFIG='input type:keyboard xkb_capslock enabled'
sway_start

# The program itself runs as a native Wayland client there, and its own
# window is never offered as a target.
[[ "$(driver platform)" == wayland ]] || e2e_fail "Qt does not run on Wayland in sway"
start_tool "$tavix"

SINK="$E2E_DIR/typed.txt"
SINK_TITLE="Tavix target"
text_sink "$SINK_TITLE" "$SINK"
foot_pid=$(e2e_last_pid)
case_titles_and_snippets

printf '%s' "$unicode_tag" >"$E2E_DIR/unicode.txt"
output_of expected as_saved "$unicode_tag"
for layout in us de ru; do
    sway_set_layout "$layout"
    deliver_and_check "Unicode user tag, layout $layout, CapsLock on" "$expected" "$SINK_TITLE" --file "$E2E_DIR/unicode.txt"
done
sway_set_layout us

# The beginning of the title, in another case.
deliver_and_check "title by its beginning, any case" '<h1></h1>' "$(tr '[:upper:]' '[:lower:]' <<<"${SINK_TITLE:0:5}")" --file "$E2E_DIR/h1.txt"

focus_tool
case_missing_window "$E2E_DIR/h1.txt" "$TOOL_TITLE" "$SINK"
case_editor_pauses 45x45 "$foot_pid"

# The editor stops reading as one delivery ends, far behind with it, and
# the next follows at once, as a queued one does: that one waits for the
# editor to catch up instead of flooding it (the compositor would cut the
# editor off, its text with it). Once the editor reads again, both texts
# arrive whole and it is still there.
python3 -c 'import sys; sys.stdout.write("<p>first</p>\r" * 150)' >"$E2E_DIR/first.txt"
driver print --table 30x30 >"$E2E_DIR/second.txt"
# A keyboard that stays on the seat (wtype holding one): where ours is the
# only one, a stopped editor never takes it, and the keys are lost anyway.
sway_seat_keyboard
seat_keyboard=$(e2e_last_pid)
sleep 0.5
clear_sink
focus_tool
kill -STOP "$foot_pid"
output=$(driver deliver "$SINK_TITLE" --file "$E2E_DIR/first.txt")
expect_result "$output" '^error=0 ' "a text the stopped editor's connection holds"
(sleep 3; kill -CONT "$foot_pid") >/dev/null 2>&1 &
output=$(driver deliver "$SINK_TITLE" --file "$E2E_DIR/second.txt")
kill -CONT "$foot_pid" 2>/dev/null || true
expect_result "$output" '^error=0 ' "the next text while the editor is behind"
cat "$E2E_DIR/first.txt" "$E2E_DIR/second.txt" | tr '\r' '\n' >"$E2E_DIR/both.txt"
output_of expected cat "$E2E_DIR/both.txt"
expect_file "$SINK" "$expected" "both texts reached an editor that was behind"
kill -0 "$foot_pid" 2>/dev/null && has_title "$SINK_TITLE" || e2e_fail "the editor lost its connection"
e2e_log "ok: the next delivery waited for an editor that was behind"
kill "$seat_keyboard"

long_ascii "$E2E_DIR/long.txt"
case_focus_moves "$E2E_DIR/long.txt"
echo "PASS: Wayland delivery into foot"
