#!/usr/bin/env bash
# Opens each tag dialog of the real tool from its button, fills it as a user
# would, and checks what arrives in a real editor: the image and font
# dialogs deliver once on OK, the palette and the forms dialog deliver and
# stay open until closed.
# Usage: e2e_dialogs.sh mousepad|featherpad|xterm path/to/tavix
source "$(dirname "$0")/../e2e/lib.sh"

editor=$1
tavix=$2

DIALOG_X=0
DIALOG_Y=0

# Waits for the dialog with this caption and finds its client area.
open_dialog() {
    local caption=$1 wid
    wid=$(e2e_wait_window "$caption" 20)
    DIALOG_X=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ { print $NF }')
    DIALOG_Y=$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ { print $NF }')
    sleep 0.3
}

# Clicks the middle of a control at left, top, width, height twips in the
# dialog's client area.
click_dialog() {
    e2e_click_pixel $((DIALOG_X + ($1 + $3 / 2) / E2E_TWIPS_PER_PIXEL)) \
        $((DIALOG_Y + ($2 + $4 / 2) / E2E_TWIPS_PER_PIXEL))
    sleep 0.2
}

fill_dialog() {
    local text=$1
    shift
    click_dialog "$@"
    xdotool type --delay 20 -- "$text"
}

dialog_gone() { ! e2e_window_exists "$1"; }

image_case() {
    tavix_click_button 1560 1680 675 # IMG
    open_dialog "Image"
    fill_dialog "a.gif" 1080 840 2295 315 # Src
    fill_dialog "20" 1080 2400 2295 315   # Width
    click_dialog 2100 4080 915 195        # Middle
    click_dialog 4860 180 855 315         # OK
}

font_case() {
    tavix_click_button 120 1260 675 # FONT
    open_dialog "Select Font"
    fill_dialog "Arial" 1200 120 2295 315
    click_dialog 3000 900 150 375 # the slider's track near its right end: one step
    click_dialog 4800 120 855 315 # OK
}

color_case() {
    tavix_click_button 5340 2580 1035 # COLOR
    open_dialog "Color Palette"
    click_dialog 3420 480 795 315 # swatch 12
    e2e_wait_quiet "$TAVIX_PID" >/dev/null
    click_dialog 4000 900 150 195 # the red bar's track right of the thumb: 5
    click_dialog 5940 900 795 675 # the sample
    e2e_wait_quiet "$TAVIX_PID" >/dev/null
    click_dialog 6840 240 795 315 # Close
}

forms_case() {
    tavix_click_button 4020 3060 1035 # Forms
    open_dialog "Form Tags"
    fill_dialog "color" 4620 1020 1815 315 # Radio's Name
    click_dialog 4620 660 855 255          # Radio's True
    fill_dialog "Red" 4920 4920 1635 315   # Element Caption
    click_dialog 3540 360 975 375          # Radio
    e2e_wait_quiet "$TAVIX_PID" >/dev/null
    click_dialog 3480 5760 975 375 # FORM
    e2e_wait_quiet "$TAVIX_PID" >/dev/null
    click_dialog 5700 5760 855 375 # Close
}

# case name | dialog caption | what the user does | text the editor must hold
CASES=(
    "image|Image|image_case|<img Src=\"a.gif\" Width=20 Align=Middle >"
    "font|Select Font|font_case|<font   face=\"Arial\" size=2></font>"
    "colour palette|Color Palette|color_case|#FF0000#050000"
    "form elements|Form Tags|forms_case|<input "$'\n'"type=\"radio\""$'\n'"name=\"color\""$'\n'"value=\"0\">"$'\n'" Red<form>"$'\n'"</form>"$'\n'
)

e2e_require Xvfb openbox xdotool xprop xwininfo xdpyinfo dbus-daemon "$editor"
e2e_begin
e2e_configure_editors
e2e_start_display
e2e_start_tavix "$tavix"

failures=0
file="$E2E_DIR/$editor.txt"
for row in "${CASES[@]}"; do
    IFS='|' read -r name caption action _ <<<"$row"
    expected=${row#*|*|*|}
    e2e_log "$editor: $name"

    e2e_open_editor "$editor" "$file"
    tavix_show_tab 0
    tavix_set_title "$EDITOR_TITLE"
    $action
    e2e_wait_quiet "$TAVIX_PID" >/dev/null
    e2e_wait_for 10 "the $caption dialog to close" dialog_gone "$caption"
    if e2e_window_exists "Tag Error" || e2e_window_exists "App Error"; then
        e2e_fail "$editor: $name: the tool reported a delivery error"
    fi

    [[ "$expected" == *$'\n' ]] && ends_with_newline=1 || ends_with_newline=0
    e2e_read_editor "$editor" "$file" "$ends_with_newline"
    e2e_close_editor
    (e2e_expect_file "$file" "$expected" "$editor: $name") || failures=$((failures + 1))
done

((failures == 0)) || e2e_fail "$failures dialog case(s) arrived wrong in $editor"
echo "PASS: every dialog's tag arrived exactly in $editor"
