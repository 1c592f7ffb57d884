#!/usr/bin/env bash
# Delivery by paste under a headless KWin (KDE Plasma's compositor) on
# Wayland: KWin offers its data control to every client, so the backend
# offers the text on the clipboard and presses the paste chord through
# fake input. geany (GTK) and kate (Qt) paste; each starts once with its default settings on a fresh home. H1, New
# HTML, a 3 x 3 table captioned "Plan" and a user tag go into each, saved
# and compared byte for byte; the user's clipboard is back after each. The
# user tag goes once more through the program's own window (Alt+P).
#   paste_kde.sh WAYLAND_DRIVER KWIN_TOOL TAVIX
set -euo pipefail
source "$(dirname "$0")/kde_lib.sh"

tool=$2
tavix=$3
e2e_require geany kate wl-copy wl-paste sqlite3 python3
e2e_begin
tool_copy "$tavix"
cp "$1" "$E2E_DIR/bin/"
E2E_DRIVER="$E2E_DIR/bin/$(basename "$1")"
kde_start us "$tool" "$E2E_DRIVER" "$TOOL"
geany_file="$E2E_DIR/geany.html"
kate_file="$E2E_DIR/kate.html"
user_file "$geany_file"
user_file "$kate_file"
spawn_as_user env GDK_BACKEND=wayland geany -i "$geany_file"
e2e_wait_for 30 "geany" eval '[[ -n "$(title_of geany)" ]]'
spawn_as_user env QT_QPA_PLATFORM=wayland kate -n "$kate_file"
e2e_wait_for 30 "kate" eval '[[ -n "$(title_of kate)" ]]'

# The texts as the editors save them, every byte: geany and kate, as they
# come, end the files they save with a line break.
expected_from() {
    saved <"$1" >"$E2E_DIR/expected.txt"
    if [[ -n "$(tail -c1 "$E2E_DIR/expected.txt")" ]]; then echo >>"$E2E_DIR/expected.txt"; fi
}
window_texts

printf 'the user\x27s own — text\n' >"$E2E_DIR/user.txt"
[[ $(id -u) == 0 ]] && chown nobody:nogroup "$E2E_DIR"/*.txt
as_user sh -c "wl-copy -t 'text/plain;charset=utf-8' <'$E2E_DIR/user.txt'"
clipboard_is_users() {
    as_user wl-paste -n -t "text/plain;charset=utf-8" >"$E2E_DIR/clip.out" 2>/dev/null \
        && cmp -s "$E2E_DIR/clip.out" "$E2E_DIR/user.txt"
}
e2e_wait_for 10 "the user's clipboard" clipboard_is_users

for editor in geany kate; do
    [[ $editor == geany ]] && file=$geany_file || file=$kate_file
    for step in "${WINDOW_CASES[@]}"; do
        text=$(window_case_file "$step")
        text=${text%.txt}
        title=$(title_of "$editor")
        kde_tool activate "$title" || e2e_fail "cannot activate $title"
        kde_tool ctrl a
        output=$(driver deliver "$title" --file "$E2E_DIR/$text.txt")
        expect_result "$output" '^error=0 typed=[0-9]+ stopped=0 ' "$text into $editor"
        kde_tool ctrl s
        expected_from "$E2E_DIR/$text.txt"
        expect_bytes "$file" "$E2E_DIR/expected.txt" "$text into $editor"
    done
done
# The driver's own keeper ends with it, so the clipboard is looked at
# through the program, which lives on: the user tag by its window.
as_user sh -c "wl-copy -t 'text/plain;charset=utf-8' <'$E2E_DIR/user.txt'"
e2e_wait_for 10 "the user's clipboard" clipboard_is_users
start_tool "$tavix" "$(user_tag_sql Menu "$E2E_DIR/tag.txt")"
kde_paste_user_tag "$(title_of geany)"
kde_tool ctrl s
expected_from "$E2E_DIR/tag.txt"
expect_bytes "$geany_file" "$E2E_DIR/expected.txt" "the user tag through the program's window into geany"
e2e_wait_for 10 "the user's clipboard back" clipboard_is_users
e2e_log "ok: the user's clipboard is back"
! has_title "Tag Error" || e2e_fail "a Tag Error box opened"
echo "PASS: KDE Plasma delivery by paste into geany and kate; the clipboard came back"
