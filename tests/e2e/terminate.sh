#!/usr/bin/env bash
# The tool terminated mid-delivery (SIGTERM, SIGINT or SIGHUP, as a logout
# or Control+C sends) stops typing and puts the keyboard back before it
# exits: CapsLock still on, key repeat on, the keyboard map as it was, no
# key left down; what arrived is the start of the table.
# Usage: terminate.sh TERM|INT|HUP path/to/tavix path/to/keys_down
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/table_text.sh"

signal=$1
tavix=$2
keys_down=$3
editor=xterm

e2e_require Xvfb openbox xdotool xprop xwininfo xdpyinfo dbus-daemon xkbcomp xset "$editor"
e2e_begin
e2e_configure_editors
e2e_start_display
e2e_start_tavix "$tavix"

table=$(e2e_table_text 99 99; printf x)
table=${table%x}

file="$E2E_DIR/$editor.txt"
e2e_open_editor "$editor" "$file"
xdotool key Caps_Lock
caps_on() { xset q | grep -q 'Caps Lock: *on'; }
e2e_wait_for 10 "CapsLock to be on" caps_on
keyboard_before=$(xkbcomp -xkb "$DISPLAY" - 2>/dev/null)
tavix_show_tab 0
tavix_set_title "$EDITOR_TITLE"
tavix_build_table 99 99 "" 0

typing_started() { (($(stat -c %s "$file") > 1000)); }
e2e_wait_for 20 "the first characters" typing_started
kill -s "$signal" "$TAVIX_PID"
tool_gone() { e2e_gone "$TAVIX_PID"; }
e2e_wait_for 30 "the tool to exit" tool_gone

down=$("$keys_down")
[[ -z "$down" ]] || e2e_fail "keys still down after SIG$signal: $down"
caps_on || e2e_fail "CapsLock was left off"
xset q | grep -q 'auto repeat: *on' || e2e_fail "key repeat was left off"
[[ "$(xkbcomp -xkb "$DISPLAY" - 2>/dev/null)" == "$keyboard_before" ]] || e2e_fail "the keyboard map changed"

e2e_read_editor "$editor" "$file" 0
got=$(cat "$file"; printf x)
got=${got%x}
e2e_log "terminated after ${#got} of ${#table} characters"
((${#got} < ${#table})) || e2e_fail "the whole table arrived before the signal"
[[ "${table:0:${#got}}" == "$got" ]] || e2e_fail "what arrived is not the start of the table"
echo "PASS: SIG$signal stopped the table after ${#got} characters, keyboard as it was"
