#!/usr/bin/env bash
# Clicks snippet buttons of the real tool and checks that the editor named in
# Document Title receives exactly the snippet's text.
# Usage: deliver.sh mousepad|featherpad|xterm path/to/tavix
source "$(dirname "$0")/lib.sh"

editor=$1
tavix=$2

# Where the tool types CR, the editor's file holds a newline.
NEW_HTML=$(<"$(dirname "$0")/../golden/new-html.txt") # $(<) drops the file's last newline
readonly NEW_HTML
readonly MAP=$'<map name="">\n<area shape="rect" coords=" , , , " href = "">\n</map>\n'
readonly SALES_TABLE=$'<table border>\n<caption align=center>Sales</caption>\n'\
$'<tr>\n<td></td>\n<td></td>\n</tr>\n<tr>\n<td></td>\n<td></td>\n</tr>\n</table>\n'
# Long enough for the progress window to show while it is typed; built
# while Border is still unticked, as the tool starts.
TABLE_60=$(
    printf '<table>\n'
    for ((r = 0; r < 60; r++)); do
        printf '<tr>\n'
        for ((c = 0; c < 60; c++)); do printf '<td></td>\n'; done
        printf '</tr>\n'
    done
    printf '</table>\nx'
)
readonly TABLE_60=${TABLE_60%x}
build_table_60() { tavix_build_table 60 60 "" 0; }

# case name | what the user does | text the editor must hold afterwards
CASES=(
    "H1|tavix_click_button 840 1260 675|<h1></h1>"
    "MAP|tavix_click_button 2280 1680 675|$MAP"
    "New HTML|tavix_click_button 5100 3060 1275|$NEW_HTML"
    "60 x 60 table|build_table_60|$TABLE_60"
    "2 x 2 table, caption Sales, Border|tavix_build_table 2 2 Sales 1|$SALES_TABLE"
)

e2e_require Xvfb openbox xdotool xprop xwininfo xdpyinfo dbus-daemon "$editor"
e2e_begin
e2e_configure_editors
e2e_start_display
e2e_start_tavix "$tavix"

for row in "${CASES[@]}"; do
    IFS='|' read -r name action _ <<<"$row"
    # shellcheck disable=SC2086 # the action is a command and its arguments
    e2e_delivery_case "$editor" "$E2E_DIR/$editor.txt" "$name" "${row#*|*|}" $action
done

((E2E_MISMATCHES == 0)) || e2e_fail "$E2E_MISMATCHES case(s) arrived wrong in $editor"
echo "PASS: every snippet arrived exactly in $editor"
