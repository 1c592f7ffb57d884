#!/usr/bin/env bash
# The headless demo: a private X server with openbox and mousepad, the tool
# beside it, and the mouse and keyboard driven as a user would. Leaves the
# editor's saved text and a screenshot in build/demo/.
# Usage: scripts/demo.sh [path/to/tavix]
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../tests/e2e/lib.sh"

tavix=${1:-$here/../build/src/tavix}
out="$(cd "$(dirname "$tavix")/.." && pwd)/demo"
mkdir -p "$out"
page="$out/page.html"
shot="$out/screenshot.png"

e2e_require Xvfb openbox xdotool xprop xwininfo xdpyinfo dbus-daemon mousepad import
export E2E_WORKDIR=$out
e2e_begin
e2e_configure_editors
e2e_start_display
e2e_start_tavix "$tavix"
e2e_open_editor mousepad "$page"
xdotool windowsize --sync "$EDITOR_WID" 410 700 2>/dev/null || true

# Each snippet lands at the editor's caret; Enter starts a new line and
# ctrl+s saves, so that the editor's title is the plain one again.
after_delivery() {
    e2e_wait_quiet "$TAVIX_PID" >/dev/null
    ! e2e_window_exists "Tag Error" || e2e_fail "the tool could not type into mousepad (see the 'Tag Error' box)"
    e2e_activate "$EDITOR_WID"
    xdotool key Return ctrl+s
    e2e_wait_for 20 "mousepad to save" e2e_title_is "$EDITOR_WID" "$EDITOR_TITLE"
}

echo "demo: typing mousepad's title, '$EDITOR_TITLE', into Document Title"
tavix_set_title "$EDITOR_TITLE"
echo "demo: New HTML"
tavix_click_button 5100 3060 1275
after_delivery
echo "demo: H1"
tavix_click_button 840 1260 675
after_delivery
echo "demo: UL"
tavix_click_button 840 2100 675
after_delivery
echo "demo: a 2 x 2 table with the caption Sales and a border, on the tab Table"
tavix_build_table 2 2 Sales 1
after_delivery

e2e_activate "$TAVIX_WID" # the tool in front of the editor for the picture
import -window root "$shot"
echo "---- $page ----"
cat "$page"
echo "---- end ----"
echo "demo: the editor's text is in $page"
echo "demo: a screenshot is in $shot"
