#!/usr/bin/env bash
# A Document Title that names no window, or none at all, ends in the tool's
# error box, and no editor receives a single key.
# Usage: delivery_errors.sh path/to/tavix
source "$(dirname "$0")/lib.sh"

tavix=$1

# Document Title | caption of the box that must appear
CASES=(
    "no window has this title|Tag Error"
    "|App Error"
)

e2e_require Xvfb openbox xdotool xprop xwininfo xdpyinfo dbus-daemon mousepad xterm
e2e_begin
e2e_configure_editors
e2e_start_display
e2e_start_tavix "$tavix"

for row in "${CASES[@]}"; do
    IFS='|' read -r title caption <<<"$row"
    e2e_log "Document Title '$title' gives '$caption'"

    # Two editors that must stay untouched.
    e2e_open_editor mousepad "$E2E_DIR/mousepad.txt"
    mousepad_wid=$EDITOR_WID mousepad_pid=$EDITOR_PID mousepad_title=$EDITOR_TITLE
    e2e_open_editor xterm "$E2E_DIR/xterm.txt"

    tavix_show_tab 0
    tavix_set_title "$title"
    tavix_click_button 840 1260 675 # H1
    box=$(e2e_wait_window "$caption" 20)
    e2e_wait_quiet "$TAVIX_PID" >/dev/null

    e2e_title_is "$mousepad_wid" "$mousepad_title" || e2e_fail "mousepad's text changed: $(xdotool getwindowname "$mousepad_wid")"
    e2e_read_editor xterm "$E2E_DIR/xterm.txt" 1
    e2e_expect_file "$E2E_DIR/xterm.txt" "" "xterm received keys although the delivery failed"

    # The box goes with Enter and nothing is typed after it.
    e2e_activate "$box"
    xdotool key Return
    e2e_wait_for 10 "the '$caption' box to close" eval "! e2e_window_exists '$caption'"
    EDITOR_WID=$mousepad_wid EDITOR_PID=$mousepad_pid EDITOR_TITLE=$mousepad_title
    e2e_read_editor mousepad "$E2E_DIR/mousepad.txt"
    e2e_close_editor
    e2e_expect_file "$E2E_DIR/mousepad.txt" "" "mousepad received keys although the delivery failed"
done
echo "PASS: failed deliveries show their box and type nothing"
