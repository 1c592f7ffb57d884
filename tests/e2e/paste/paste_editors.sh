#!/usr/bin/env bash
# Deliveries by each editor's own paste, end to end: every editor is started
# once at its default settings on a fresh HOME with an empty page.html, its
# title typed into Document Title, then H1, New HTML, a user tag from the
# library and the table builder (3 x 3, caption "Plan") go into it; the saved
# file must hold every byte. The user's clipboard (a text, an image, put there
# by xclip) is there again afterwards, also after Stop and after a Tag Error.
# Editors that take keys by default (mousepad, xterm running cat) get the
# same cases as keys.
# Usage: paste_editors.sh gtk|qt|keys path/to/tavix
#   gtk:  geany, bluefish, gedit (and the 99 x 99 table and a 1 MiB tag)
#   qt:   kate (also the large ones), featherpad, gnome-text-editor
#   keys: mousepad, xterm; Stop and a Tag Error in a window that never reads

source "$(dirname "$0")/../lib.sh"

group=$1
tavix=$2
export LC_ALL=C.UTF-8

case $group in
gtk) EDITORS=(geany bluefish gedit) LARGE=gedit ;;
qt) EDITORS=(kate featherpad gnome-text-editor) LARGE=kate ;;
keys) EDITORS=(mousepad xterm) LARGE="" ;;
*) e2e_fail "unknown group $group" ;;
esac

NEW_HTML=$(<"$(dirname "$0")/../../golden/new-html.txt")
readonly NEW_HTML
# As the Tag Text box stores it: CR LF between lines; it arrives with LF.
readonly MENU_TAG=$'<ul class="menu">\r\n  <li><a href="#top">Grüße — 日本 (top)</a></li>\r\n  <li>[x] {y} \'z\' &amp; done</li>\r\n</ul>'
table_text() {
    local rows=$1 columns=$2 caption=$3 r c
    printf '<table>\n'
    [[ -z "$caption" ]] || printf '<caption align=center>%s</caption>\n' "$caption"
    for ((r = 0; r < rows; r++)); do
        printf '<tr>\n'
        for ((c = 0; c < columns; c++)); do printf '<td></td>\n'; done
        printf '</tr>\n'
    done
    printf '</table>\n'
}
# The table last: it ends with a line break, so editors that end a saved
# file with one add nothing.
expected_cases() {
    printf '<h1></h1>%s%s' "$NEW_HTML" "${MENU_TAG//$'\r\n'/$'\n'}"
    table_text 3 3 Plan
}

e2e_require Xvfb openbox xdotool xprop xwininfo xdpyinfo dbus-daemon sqlite3 xclip convert "${EDITORS[@]}"
e2e_begin
e2e_start_display

# A copy of the tool with a library of its own: the menu tag first (by
# name), then
# a tag of 1 MiB (lines of a table cell, Unicode among them).
mkdir "$E2E_DIR/bin"
cp "$tavix" "$E2E_DIR/bin/tavix"
cp "$(dirname "$tavix")/Tavix.mdb" "$E2E_DIR/bin/Tavix.mdb"
printf '%s' "$MENU_TAG" >"$E2E_DIR/menu.txt"
awk 'BEGIN { while (n < 1048576) { line = sprintf("<td>Grüße — 日本 %d</td>\r\n", i++); n += length(line); printf "%s", line } }' \
    >"$E2E_DIR/large.txt"
sqlite3 "$E2E_DIR/bin/Tavix.mdb" \
    "INSERT INTO UserHTML (Name, TagText) VALUES ('1 menu', CAST(readfile('$E2E_DIR/menu.txt') AS TEXT))" \
    "INSERT INTO UserHTML (Name, TagText) VALUES ('2 large', CAST(readfile('$E2E_DIR/large.txt') AS TEXT))"
e2e_start_tavix "$E2E_DIR/bin/tavix"

# --- the clipboard as another program leaves it ----------------------------

clipboard_text=$'the user\'s own words, Grüße\n'
convert -size 48x32 gradient:red-blue "png:$E2E_DIR/clip.png"

clipboard_set_text() { printf '%s' "$clipboard_text" | xclip -selection clipboard -i; }
clipboard_set_image() { xclip -selection clipboard -t image/png -i "$E2E_DIR/clip.png"; }
clipboard_expect_text() {
    cmp -s <(xclip -selection clipboard -o -t UTF8_STRING) <(printf '%s' "$clipboard_text") \
        || e2e_fail "$1: the clipboard's text is not the user's"
}
clipboard_expect_image() {
    cmp -s <(xclip -selection clipboard -o -t image/png) "$E2E_DIR/clip.png" \
        || e2e_fail "$1: the clipboard's image is not the user's"
    xclip -selection clipboard -o -t TARGETS | grep -qx 'image/png' || e2e_fail "$1: the clipboard offers no image"
}

# --- one editor, started once ---------------------------------------------------

launch() {
    local editor=$1 file=$2
    case $editor in
    xterm)
        EDITOR_TITLE="tvx $editor"
        e2e_spawn xterm -T "$EDITOR_TITLE" -geometry 60x16+0+0 -fa Monospace -fs 10 -xrm '*allowTitleOps: false' \
            -e sh -c 'exec cat >"$1"' sh "$file"
        ;;
    *) e2e_spawn "$editor" "$file" ;;
    esac
    EDITOR_PID=$(e2e_last_pid)
    if [[ $editor == xterm ]]; then
        EDITOR_WID=$(e2e_wait_window "$EDITOR_TITLE")
    else
        EDITOR_WID=$(editor_window)
        EDITOR_TITLE=$(xdotool getwindowname "$EDITOR_WID")
    fi
    e2e_park_window "$EDITOR_WID"
    e2e_activate "$EDITOR_WID"
    sleep 0.5
}

# The editor's window, once it shows one naming the file.
editor_window() {
    local deadline=$((SECONDS + 30)) id
    until id=$(xdotool search --onlyvisible --name 'page\.html' 2>/dev/null | head -n 1) && [[ -n "$id" ]]; do
        ((SECONDS < deadline)) || e2e_fail "no editor window names page.html within 30s"
        sleep 0.1
    done
    echo "$id"
}

# What the user types into Document Title: the title as far as it stays
# while the text changes (editors mark a changed text in different places).
title_to_type() {
    local title=$1
    if [[ $title == page.html* ]]; then printf 'page.html'; else printf '%s' "$title"; fi
}

delivered() {
    local what=$1
    e2e_wait_quiet "$TAVIX_PID" >/dev/null
    if e2e_window_exists "Tag Error" || e2e_window_exists "App Error"; then
        e2e_fail "$editor: $what: the tool reported a delivery error"
    fi
}

# Saves and waits until the file holds as many bytes as expected (or, after
# 30 s, compares what it holds).
save_editor() {
    local editor=$1 file=$2 bytes=$3
    e2e_activate "$EDITOR_WID"
    if [[ $editor == xterm ]]; then
        xdotool key ctrl+d
        e2e_wait_for 20 "cat to reach the end of its input" e2e_gone "$EDITOR_PID"
        return
    fi
    xdotool key ctrl+s
    local deadline=$((SECONDS + 30))
    until [[ "$(stat -c %s "$file")" == "$bytes" ]] || ((SECONDS >= deadline)); do sleep 0.2; done
}

run_editor() {
    local editor=$1 file expected started=$SECONDS
    mkdir -p "$E2E_DIR/$editor"
    file="$E2E_DIR/$editor/page.html"
    : >"$file"
    expected="$E2E_DIR/$editor/expected.html"
    expected_cases >"$expected"

    launch "$editor" "$file"
    tavix_show_tab 0
    tavix_set_title "$(title_to_type "$EDITOR_TITLE")"
    e2e_log "$editor: H1, New HTML"
    tavix_click_button 840 1260 675
    delivered H1
    tavix_click_button 5100 3060 1275
    delivered "New HTML"
    e2e_log "$editor: the menu tag"
    tavix_show_tab 1
    tavix_click_user_tags 1320 2640
    delivered "the menu tag"
    e2e_log "$editor: 3 x 3 table, caption Plan"
    tavix_build_table 3 3 Plan 0
    delivered "the table"
    if [[ $editor == "$LARGE" ]]; then
        e2e_log "$editor: 99 x 99 table, 1 MiB tag"
        tavix_build_table 99 99 "" 0
        delivered "the 99 x 99 table"
        table_text 99 99 "" >>"$expected"
        tavix_show_tab 1
        tavix_click_user_tags 4440 3120 # Next: the large tag
        sleep 0.5
        tavix_click_user_tags 1320 2640
        delivered "the 1 MiB tag"
        tr -d '\r' <"$E2E_DIR/large.txt" >>"$expected"
        tavix_click_user_tags 2400 3120 # First again
    fi
    # GtkSourceView keeps a file's last line break out of the text and puts
    # one back on saving, after a text that already ends with one too.
    [[ $editor != gedit && $editor != gnome-text-editor ]] || printf '\n' >>"$expected"
    save_editor "$editor" "$file" "$(stat -c %s "$expected")"
    e2e_close_editor
    if ! cmp -s "$file" "$expected"; then
        cmp "$file" "$expected" >&2 || true
        diff <(head -c 3000 "$file") <(head -c 3000 "$expected") | head -n 20 >&2 || true
        E2E_MISMATCHES=$((E2E_MISMATCHES + 1))
        e2e_log "$editor: FAIL, the saved file differs"
    else
        e2e_log "$editor: $(stat -c %s "$file") bytes exact, $((SECONDS - started)) s"
    fi
}

# A window of a kind that gets paste, which never reads the clipboard: the
# delivery waits for it until Stop, or fails with a Tag Error.
never_reading_window() {
    e2e_spawn xmessage -title "tvx sink" -geometry 300x100+0+0 "nothing reads here"
    EDITOR_PID=$(e2e_last_pid)
    EDITOR_WID=$(e2e_wait_window "tvx sink")
    e2e_activate "$EDITOR_WID"
}

# --- the run ------------------------------------------------------------------

# A paste keeps the tool busy until the editor has read it all: a second of
# quiet is the end. Keys may pause for a slow editor's answer, briefly for
# these two.
if [[ $group == keys ]]; then export E2E_QUIET_SECONDS=2; else export E2E_QUIET_SECONDS=1; fi
for editor in "${EDITORS[@]}"; do
    clipboard=""
    # The text before the first editor, the image before the second.
    case $editor in
    "${EDITORS[0]}") clipboard=text ;;
    "${EDITORS[1]}") clipboard=image ;;
    esac
    [[ -z "$clipboard" || $group == keys ]] || "clipboard_set_$clipboard"
    run_editor "$editor"
    [[ -z "$clipboard" || $group == keys ]] || "clipboard_expect_$clipboard" "after the deliveries into $editor"
done

if [[ $group == keys ]]; then
    export E2E_QUIET_SECONDS=1
    never_reading_window
    tavix_show_tab 0
    tavix_set_title "tvx sink"
    e2e_log "Stop while the window does not read"
    clipboard_set_image
    tavix_click_button 840 1260 675
    tavix_click_stop "$(e2e_wait_window "Typing" 20)"
    e2e_wait_quiet "$TAVIX_PID" 60 >/dev/null
    e2e_window_exists "Tag Error" && e2e_fail "Stop was reported as an error"
    clipboard_expect_image "after Stop"
    e2e_log "a Tag Error when the window does not read"
    clipboard_set_text
    tavix_click_button 840 1260 675
    box=$(e2e_wait_window "Tag Error" 30)
    clipboard_expect_text "after a Tag Error"
    e2e_activate "$box"
    xdotool key Return
fi

((E2E_MISMATCHES == 0)) || e2e_fail "$E2E_MISMATCHES editor(s) saved a different text"
echo "PASS: ${EDITORS[*]}: every byte arrived; the clipboard was the user's again"
