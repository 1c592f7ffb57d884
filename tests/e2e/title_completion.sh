#!/usr/bin/env bash
# Document Title offers the titles of open windows: type part of a real
# editor's title, pick it from the completion list with the keyboard, click
# H1, and check that the tag arrived in that editor.
# Usage: title_completion.sh path/to/tavix
source "$(dirname "$0")/lib.sh"

tavix=$1

e2e_require Xvfb openbox xdotool xprop xwininfo xdpyinfo dbus-daemon mousepad
e2e_begin
e2e_configure_editors
e2e_start_display
e2e_start_tavix "$tavix"

file="$E2E_DIR/completion-target.txt"
e2e_open_editor mousepad "$file"
e2e_log "editor window '$EDITOR_TITLE'"

tavix_show_tab 0
# Only a part from the middle of the title, in other letters' case: the list
# matches anywhere, regardless of case.
tavix_click_client 1320 60 5295 375
xdotool key ctrl+a BackSpace
xdotool type --delay 60 -- "TION-TAR"
sleep 0.5
xdotool key Down
sleep 0.2
xdotool key Return
sleep 0.3

# H1 on the tab "Tags".
tavix_click_button 840 1260 675
e2e_wait_quiet "$TAVIX_PID" >/dev/null
if e2e_window_exists "Tag Error" || e2e_window_exists "App Error"; then
    e2e_fail "the tool reported a delivery error: the chosen title did not name the editor"
fi
e2e_read_editor mousepad "$file" 0
e2e_close_editor
e2e_expect_file "$file" "<h1></h1>" "the tag typed into the editor picked from the completion list"
echo "PASS: the title picked from the completion list received the tag"
