#!/usr/bin/env bash
# Delivery under a headless KWin (KDE Plasma's compositor) on Wayland, on
# KWin's own scripting and fake input: the backend finds the editor by its
# title, activates it and types with the user's layouts; control+s then
# saves, and the saved file must hold the text. A Qt editor (featherpad)
# and a GTK one (mousepad); one KWin start, several cases, the last through
# the program's own window.
#   deliver_kde.sh WAYLAND_DRIVER KWIN_TOOL TAVIX
set -euo pipefail
source "$(dirname "$0")/kde_lib.sh"

tool=$2
tavix=$3
e2e_require featherpad mousepad sqlite3 python3
e2e_begin
e2e_configure_editors
tool_copy "$tavix"
cp "$1" "$E2E_DIR/bin/"
E2E_DRIVER="$E2E_DIR/bin/$(basename "$1")"
kde_start us,ru "$tool" "$E2E_DRIVER" "$TOOL"

[[ "$(driver platform)" == wayland ]] || e2e_fail "Qt does not run on Wayland under KWin"

# Editors on empty files of their own (so saving needs no dialog).
qt_file="$E2E_DIR/qt.txt"
gtk_file="$E2E_DIR/gtk.txt"
user_file "$qt_file"
user_file "$gtk_file"
spawn_as_user env QT_QPA_PLATFORM=wayland featherpad "$qt_file"
qt_pid=$(e2e_last_pid)
e2e_wait_for 20 "featherpad" eval '[[ -n "$(title_of featherpad)" ]]'
spawn_as_user env GDK_BACKEND=wayland mousepad "$gtk_file"
e2e_wait_for 20 "mousepad" eval '[[ -n "$(title_of mousepad)" ]]'
qt_title=$(title_of featherpad)
gtk_title=$(title_of mousepad)
e2e_log "editors: '$qt_title' and '$gtk_title'"
driver titles | grep -qxF "$qt_title" || e2e_fail "featherpad is not among the window titles"

# One delivery into the editor, which replaces all it holds, then saved and
# compared.
deliver_case() {
    local what=$1 title=$2 file=$3 expected=$4
    shift 4
    kde_tool activate "$title" || e2e_fail "$what: cannot activate $title"
    kde_tool ctrl a
    local output
    # Keys, whatever the editor's kind: the layouts are what these cases try.
    output=$(driver deliver "$title" "$@" --way keys)
    expect_result "$output" '^error=0 typed=[0-9]+ stopped=0 ' "$what"
    kde_tool ctrl s
    expect_file "$file" "$expected" "$what"
}

# Latin and Cyrillic in one text: ru for the Cyrillic letters, us for the
# rest, and the user's layout back afterwards.
mixed=$'<p class="a">Hello, мир!</p>\r\n\t<b>Привет, World</b> {x} [y] ~`^ 0123 Ёё;'
printf '%s' "$mixed" >"$E2E_DIR/mixed.txt"
output_of mixed_saved as_saved "$mixed"
deliver_case "us,ru from us into featherpad" "$qt_title" "$qt_file" "$mixed_saved" --file "$E2E_DIR/mixed.txt"
[[ "$(kde_layout)" == 0 ]] || e2e_fail "the layout is $(kde_layout), not us, after the delivery"

as_user gdbus call --session --dest org.kde.keyboard --object-path /Layouts \
    --method org.kde.KeyboardLayouts.setLayout 1 >/dev/null
kde_tool key CapsLock
[[ "$(kde_tool capslock)" == 1 ]] || e2e_fail "CapsLock did not go on"
deliver_case "us,ru from ru, CapsLock on, into mousepad" "$gtk_title" "$gtk_file" "$mixed_saved" \
    --file "$E2E_DIR/mixed.txt"
[[ "$(kde_layout)" == 1 ]] || e2e_fail "the layout is $(kde_layout), not ru, after the delivery"
[[ "$(kde_tool capslock)" == 1 ]] || e2e_fail "CapsLock is off after the delivery"
kde_tool key CapsLock
as_user gdbus call --session --dest org.kde.keyboard --object-path /Layouts \
    --method org.kde.KeyboardLayouts.setLayout 0 >/dev/null

# A text a GTK editor takes longer over, every character compared.
driver print --table 12x12 | tr '\r' '\n' >"$E2E_DIR/table.txt"
output_of expected cat "$E2E_DIR/table.txt"
deliver_case "a 12 x 12 table into mousepad" "$gtk_title" "$gtk_file" "$expected" --table 12x12

# Qt reads keys on a thread of its own and answers each one with text input
# updates: sent as fast as KWin takes them, a table this long makes it fill
# its socket and lose its connection, unsaved text and all.
driver print --table 40x40 | tr '\r' '\n' >"$E2E_DIR/long-table.txt"
output_of expected cat "$E2E_DIR/long-table.txt"
deliver_case "a 40 x 40 table into featherpad" "$qt_title" "$qt_file" "$expected" \
    --table 40x40

kde_tool activate "$qt_title"
case_missing_window "$E2E_DIR/mixed.txt" "$qt_title"

# A character no configured layout has: keys cannot carry the text, so it
# goes whole by mousepad's own paste, although mousepad gets keys otherwise
# (and this case asks for keys).
foreign='ok 中文 Grüße'
printf '%s' "$foreign" >"$E2E_DIR/foreign.txt"
output_of foreign_saved as_saved "$foreign"
deliver_case "a text with characters no layout has, by paste" "$gtk_title" "$gtk_file" "$foreign_saved" \
    --file "$E2E_DIR/foreign.txt"
e2e_log "ok: a character no layout has goes whole by the editor's paste"

# The first N characters (as the program counts them: UTF-16 units) of a
# file, as an editor saves them.
first_characters() {
    python3 -c 'import sys
units = open(sys.argv[1], encoding="utf-8", newline="").read().encode("utf-16-le")[:2 * int(sys.argv[2])]
sys.stdout.write(units.decode("utf-16-le").replace("\r", "\n"))' "$1" "$2"
}

# Stop after 500 characters: within a batch, exactly what was typed
# arrived, and the layout is the user's again although the text stopped
# inside a Cyrillic word.
python3 -c 'import sys; sys.stdout.write("0123456789 abcdefghijklmnopqrstuvwxyz абвгдежзийклмнопрстуфхцчшщъыьэюя\r" * 40)' \
    >"$E2E_DIR/long.txt"
kde_tool activate "$gtk_title"
kde_tool ctrl a
output=$(driver deliver "$gtk_title" --file "$E2E_DIR/long.txt" --stop-at 500)
expect_result "$output" '^error=0 typed=([0-9]+) stopped=1 ' "Stop is reported"
typed=${BASH_REMATCH[1]}
((typed >= 500 && typed < 2900)) || e2e_fail "typed=$typed after Stop at 500"
kde_tool ctrl s
output_of expected first_characters "$E2E_DIR/long.txt" "$typed"
expect_file "$gtk_file" "$expected" "Stop after $typed characters, exactly those arrived"
[[ "$(kde_layout)" == 0 ]] || e2e_fail "the layout is $(kde_layout), not us, after Stop"

# The focus moves to the other editor after 300 characters: the delivery
# ends, says how far it came, and the other editor gets nothing.
kde_tool activate "$gtk_title"
kde_tool ctrl a
output=$(driver deliver "$gtk_title" --file "$E2E_DIR/long.txt" --at 300 "$(focus_command "$qt_title")")
expect_result "$output" '^error=4 typed=([0-9]+) ' "the lost focus is reported"
typed=${BASH_REMATCH[1]}
((typed >= 300 && typed < 2900)) || e2e_fail "typed=$typed after the focus moved at 300"
[[ "$(title_of featherpad)" == "$qt_title" ]] || e2e_fail "keys went into featherpad: $(title_of featherpad)"
[[ "$(kde_layout)" == 0 ]] || e2e_fail "the layout is $(kde_layout), not us, after the focus moved"
kde_tool activate "*$gtk_title" # unsaved
kde_tool ctrl s
output_of expected first_characters "$E2E_DIR/long.txt" "$typed"
expect_file "$gtk_file" "$expected" "focus moved after $typed characters, exactly those arrived"

# de alone: z and y swapped, the third level for @, € and the brackets.
kde_set_layouts de
e2e_wait_for 10 "KWin on de" eval '[[ "$(kde_tool layouts)" == 1 ]]'
german=$'<a href="x">Grüße €5 @ß</a>\r\n{[|]}~\\ zy ZY ÄÖÜ'
printf '%s' "$german" >"$E2E_DIR/german.txt"
output_of expected as_saved "$german"
deliver_case "de into featherpad" "$qt_title" "$qt_file" "$expected" --file "$E2E_DIR/german.txt"
kde_set_layouts us,ru
e2e_wait_for 10 "KWin on us,ru" eval '[[ "$(kde_tool layouts)" == 2 ]]'

# Through the program's own window, as a user would: the editor's title
# typed into Document Title, then a user tag long enough for the progress
# to show (Cyrillic, then a 40 x 40 table) pasted with Alt+P on the tab
# "User Tags" into the Qt editor. Nothing of the program may take the focus
# from the editor, and the editor must keep its connection.
tag=$'<p>Привет, мир</p>\r\n'$(driver print --table 40x40)
printf '%s' "$tag" >"$E2E_DIR/tag.txt"
start_tool "$tavix" "$(user_tag_sql Table "$E2E_DIR/tag.txt")"
[[ "$(focused_title)" == "$TOOL_TITLE" ]] || e2e_fail "tavix is not the active window: $(kde_windows)"
! driver titles | grep -qxF "$TOOL_TITLE" || e2e_fail "the program's own window is offered as a target"
kde_paste_user_tag "$qt_title"
kill -0 "$qt_pid" 2>/dev/null || e2e_fail "featherpad lost its connection while the user tag was typed"
kde_tool ctrl s
sleep 0.5
output_of expected as_saved "$tag"
expect_file "$qt_file" "$expected" "a long user tag pasted through the program's window into featherpad"
! has_title "Tag Error" || e2e_fail "a Tag Error box opened"
[[ "$(focused_title)" == "$qt_title" ]] || e2e_fail "the focus is on '$(focused_title)', not the editor"

# A program KWin has no desktop entry for gets no fake input: every
# delivery says why and what to do.
mkdir -p "$E2E_DIR/elsewhere"
cp "$E2E_DRIVER" "$E2E_DIR/elsewhere/"
output=$(as_user env -u QT_QPA_PLATFORM "$E2E_DIR/elsewhere/$(basename "$E2E_DRIVER")" deliver "$qt_title" \
    --file "$E2E_DIR/mixed.txt")
expect_result "$output" '^error=1 typed=0 .*desktop entry.*kbuildsycoca5' "fake input not offered"
e2e_log "ok: without fake input, the message says why and what to do"
echo "PASS: KDE Plasma delivery into featherpad and mousepad"
