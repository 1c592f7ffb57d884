#!/usr/bin/env bash
# Clicks snippet buttons of the real tool and checks that the editor named in
# Document Title receives exactly the snippet's text.
# Usage: deliver.sh mousepad|featherpad|xterm path/to/tavix
source "$(dirname "$0")/lib.sh"

editor=$1
tavix=$2

# Where the tool types CR, the editor's file holds a newline.
readonly NEW_HTML=$'<!DOCTYPE HTML Public "-//W30//DTD W3 HTML 3.0//EN" -->\n<HTML>\n<HEAD>\n'\
$'<TITLE>Title Goes Here</TITLE>\n</HEAD>\n<BODY>\n<CENTER><H1>First Heading Goes Here</H1></CENTER>\n'\
$'***Body of document***\n</BODY>\n</HTML>'
readonly MAP=$'<map name="">\n<area shape="rect" coords=" , , , " href = "">\n</map>\n'
readonly SALES_TABLE=$'<table border>\n<caption align=center>Sales</caption>\n'\
$'<tr>\n<td></td>\n<td></td>\n</tr>\n<tr>\n<td></td>\n<td></td>\n</tr>\n</table>\n'

# case name | what the user does | text the editor must hold afterwards
CASES=(
    "H1|tavix_click_button 840 1260 675|<h1></h1>"
    "MAP|tavix_click_button 2280 1680 675|$MAP"
    "New HTML|tavix_click_button 5100 3060 1275|$NEW_HTML"
    "2 x 2 table, caption Sales, Border|tavix_build_table 2 2 Sales 1|$SALES_TABLE"
)

e2e_require Xvfb openbox xdotool xprop xwininfo xdpyinfo dbus-daemon "$editor"
e2e_begin
e2e_configure_editors
e2e_start_display
e2e_start_tavix "$tavix"

failures=0
file="$E2E_DIR/$editor.txt"
for row in "${CASES[@]}"; do
    IFS='|' read -r name action _ <<<"$row"
    expected=${row#*|*|}
    e2e_log "$editor: $name"

    e2e_open_editor "$editor" "$file"
    # Each case starts on the tab "Tags" with the editor's title typed in.
    tavix_show_tab 0
    tavix_set_title "$EDITOR_TITLE"
    $action
    e2e_wait_quiet "$TAVIX_PID" >/dev/null
    if e2e_window_exists "Tag Error" || e2e_window_exists "App Error"; then
        e2e_fail "$editor: $name: the tool reported a delivery error"
    fi

    [[ "$expected" == *$'\n' ]] && ends_with_newline=1 || ends_with_newline=0
    e2e_read_editor "$editor" "$file" "$ends_with_newline"
    e2e_close_editor
    (e2e_expect_file "$file" "$expected" "$editor: $name") || failures=$((failures + 1))
done

((failures == 0)) || e2e_fail "$failures case(s) arrived wrong in $editor"
echo "PASS: every snippet arrived exactly in $editor"
