#!/usr/bin/env bash
# Snippets arrive exactly on a keyboard layout set before the editor and the
# tool start, even one without Latin letters (ru) or with dead keys (de, fr),
# and every delivery leaves the keyboard map as it found it.
# Usage: layouts.sh LAYOUT mousepad|featherpad|xterm path/to/tavix
source "$(dirname "$0")/lib.sh"

layout=$1
editor=$2
tavix=$3

NEW_HTML=$(<"$(dirname "$0")/../golden/new-html.txt") # $(<) drops the file's last newline
readonly NEW_HTML

CASES=(
    "H1|tavix_click_button 840 1260 675|<h1></h1>"
    "New HTML|tavix_click_button 5100 3060 1275|$NEW_HTML"
)

# xdotool types a character the layout lacks by binding it to a spare key
# for a moment; the tool reads its keyboard map again after each such
# change, and keys sent before it has come out wrong. Without Latin letters
# on the layout the title and the fields would arrive garbled, so they are
# typed slowly.
tavix_fill() {
    local text=$1
    shift
    "$@"
    xdotool key --delay 200 ctrl+a BackSpace
    [[ -z "$text" ]] || xdotool type --delay 200 -- "$text"
    sleep 0.3
}

# The delivery must leave the keyboard as it found it: checked before the
# editor's text is read. The harness's own Ctrl+S (Ctrl+D for xterm) from
# xdotool has the same trouble as above on a layout without "s" or "d": a
# Qt editor that reads the key after xdotool has unbound it again sees no
# shortcut. So every editor is read on the us layout.
eval "$(declare -f e2e_read_editor | sed '1s/e2e_read_editor/e2e_read_editor_as_is/')"
e2e_read_editor() {
    [[ "$(xkbcomp -xkb "$DISPLAY" - 2>/dev/null)" == "$keyboard_before" ]] \
        || e2e_fail "$layout: $name: the keyboard map differs after the delivery"
    setxkbmap us
    e2e_read_editor_as_is "$@"
    setxkbmap "$layout"
}

e2e_require Xvfb openbox xdotool xprop xwininfo xdpyinfo dbus-daemon setxkbmap xkbcomp "$editor"
e2e_begin
e2e_configure_editors
e2e_start_display
setxkbmap "$layout" || e2e_fail "setxkbmap $layout failed"
e2e_start_tavix "$tavix"

for row in "${CASES[@]}"; do
    IFS='|' read -r name action _ <<<"$row"
    keyboard_before=$(xkbcomp -xkb "$DISPLAY" - 2>/dev/null)
    # shellcheck disable=SC2086 # the action is a command and its arguments
    e2e_delivery_case "$editor" "$E2E_DIR/$editor.txt" "$layout: $name" "${row#*|*|}" $action
done

((E2E_MISMATCHES == 0)) || e2e_fail "$E2E_MISMATCHES case(s) arrived wrong in $editor on $layout"
echo "PASS: every snippet arrived exactly in $editor on $layout"
