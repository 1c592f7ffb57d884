#!/usr/bin/env bash
# Stop during the 99 x 99 table: the progress window's Stop button, or
# Escape held down, ends the typing within a batch; what arrived is the
# start of the table, no key is left down and the keyboard map is as it was.
# Usage: stop.sh button|escape path/to/tavix path/to/keys_down
source "$(dirname "$0")/lib.sh"

how=$1
tavix=$2
keys_down=$3
editor=xterm

e2e_require Xvfb openbox xdotool xprop xwininfo xdpyinfo dbus-daemon xkbcomp "$editor"
e2e_begin
e2e_configure_editors
e2e_start_display
e2e_start_tavix "$tavix"

table=$(printf '<table>\n'; for ((r = 0; r < 99; r++)); do
    printf '<tr>\n'
    for ((c = 0; c < 99; c++)); do printf '<td></td>\n'; done
    printf '</tr>\n'
done; printf '</table>\nx')
table=${table%x}

keyboard_before=$(xkbcomp -xkb "$DISPLAY" - 2>/dev/null)
file="$E2E_DIR/$editor.txt"
e2e_open_editor "$editor" "$file"
tavix_show_tab 0
tavix_set_title "$EDITOR_TITLE"
tavix_build_table 99 99 "" 0

# The progress window shows once the typing has gone on for a moment.
progress=$(e2e_wait_window "Typing" 20)
sleep 1
case $how in
button)
    tavix_click_stop "$progress"
    ;;
escape)
    xdotool keydown Escape
    sleep 0.5
    xdotool keyup Escape
    ;;
esac
stopped_at=$(stat -c %s "$file")
e2e_wait_quiet "$TAVIX_PID" 120 >/dev/null
e2e_window_exists "Tag Error" && e2e_fail "stopping was reported as an error"

down=$("$keys_down")
[[ -z "$down" ]] || e2e_fail "keys still down after Stop: $down"
[[ "$(xkbcomp -xkb "$DISPLAY" - 2>/dev/null)" == "$keyboard_before" ]] || e2e_fail "the keyboard map changed"

e2e_read_editor "$editor" "$file" 0
got=$(cat "$file"; printf x)
got=${got%x}
got=${got//$'\e'/} # Escape held for the stop reached the terminal too
e2e_log "stopped after ${#got} of ${#table} characters ($stopped_at when asked)"
((${#got} < ${#table})) || e2e_fail "the whole table arrived: Stop did nothing"
# Within one batch of the request (the terminal may still have been reading).
((${#got} <= stopped_at + 400)) || e2e_fail "${#got} characters arrived, $stopped_at when Stop was asked"
[[ "${table:0:${#got}}" == "$got" ]] || e2e_fail "what arrived is not the start of the table"
echo "PASS: $how stopped the table after ${#got} characters, keyboard as it was"
