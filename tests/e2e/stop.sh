#!/usr/bin/env bash
# Stop during the 99 x 99 table: the progress window's Stop button, or
# Escape held down, ends the typing within a batch; what arrived is the
# start of the table, no key is left down and the keyboard map is as it was.
# Usage: stop.sh button|escape path/to/tavix path/to/keys_down
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/table_text.sh"

how=$1
tavix=$2
keys_down=$3
editor=xterm

e2e_require Xvfb openbox xdotool xprop xwininfo xdpyinfo dbus-daemon xkbcomp "$editor"
e2e_begin
e2e_configure_editors
e2e_start_display
e2e_start_tavix "$tavix"

table=$(e2e_table_text 99 99; printf x)
table=${table%x}

keyboard_before=$(xkbcomp -xkb "$DISPLAY" - 2>/dev/null)
file="$E2E_DIR/$editor.txt"
e2e_open_editor "$editor" "$file"
tavix_show_tab 0
tavix_set_title "$EDITOR_TITLE"
tavix_build_table 99 99 "" 0

# The table is typed in a second or two here: Stop comes as soon as it can.
typing_started() { (($(stat -c %s "$file") > 1000)); }
typing_ended() { (($(e2e_deliveries_ended) > $(e2e_deliveries_seen))); }
case $how in
button)
    # The progress window, with Stop at its bottom right inside its margins,
    # shows once the typing has gone on for a moment.
    progress=$(e2e_wait_window "Typing" 20)
    info=$(xwininfo -id "$progress")
    x=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
    width=$(awk '/Width:/ { print $NF }' <<<"$info")
    height=$(awk '/Height:/ { print $NF }' <<<"$info")
    e2e_click_pixel $((x + width - 50)) $((y + height - 25))
    stopped_at=$(stat -c %s "$file")
    ;;
escape)
    # Held as a user holds it, once the first characters show, until the
    # typing stops: the tool looks at the key between batches, and a batch
    # on a loaded machine can outlast a short press.
    e2e_wait_for 20 "the first characters" typing_started
    xdotool keydown Escape
    stopped_at=$(stat -c %s "$file")
    e2e_wait_for 20 "the tool to stop while Escape is held" typing_ended
    xdotool keyup Escape
    ;;
esac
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
# The terminal's file trails the keys, so the tool's own count tells where
# it stopped: the last batch it sent arrives whole, and nothing after it.
reported=$(sed -n 's/^tavix: delivery stopped after \([0-9]*\) of .*/\1/p' "$E2E_DIR/processes.log" | tail -n 1)
[[ -n "$reported" ]] || e2e_fail "the tool did not report the delivery as stopped"
e2e_log "the tool stopped after $reported characters"
((${#got} >= reported)) || e2e_fail "${#got} characters arrived, the tool reported $reported"
((${#got} <= reported + 400)) || e2e_fail "${#got} characters arrived, the tool stopped after $reported"
[[ "${table:0:${#got}}" == "$got" ]] || e2e_fail "what arrived is not the start of the table"
echo "PASS: $how stopped the table after ${#got} characters, keyboard as it was"
