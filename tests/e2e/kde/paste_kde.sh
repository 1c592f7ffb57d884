#!/usr/bin/env bash
# Delivery by paste under a headless KWin (KDE Plasma's compositor) on
# Wayland, through the program's own window as a user drives it by
# keyboard: Document Title typed (or picked from its completion list), H1,
# New HTML, the table builder (3 x 3, caption "Plan") and Alt+P on a user
# tag. geany (GTK) and kate (Qt) get each text by their own paste, konsole
# (a terminal) by keys, or by its own paste where keys cannot carry a text;
# each starts once with its default settings on a fresh
# home, and every text is compared byte for byte where it arrived. The
# user's clipboard (a text set by wl-copy) must be back after each.
#   paste_kde.sh WAYLAND_DRIVER KWIN_TOOL TAVIX
set -euo pipefail
source "$(dirname "$0")/kde_lib.sh"

tool=$2
tavix=$3
e2e_require konsole geany kate wl-copy wl-paste sqlite3 python3
e2e_begin
tool_copy "$tavix"
cp "$1" "$E2E_DIR/bin/"
E2E_DRIVER="$E2E_DIR/bin/$(basename "$1")"
kde_start us "$tool" "$E2E_DRIVER" "$TOOL"

window_texts
start_tool "$tavix" "$(user_tag_sql Menu "$E2E_DIR/tag.txt")"

geany_file="$E2E_DIR/geany.html" kate_file="$E2E_DIR/kate.html" term_file="$E2E_DIR/term.txt"
start_targets "$geany_file" "$kate_file" "Tavix konsole" "$term_file"
# The kinds KWin gives, which choose the way.
kinds=$(kde_windows | cut -f1 | sort | tr '\n' ' ')
[[ "$kinds" == "geany org.kde.kate org.kde.konsole tavix " ]] || e2e_fail "window kinds: $kinds"

printf 'the user\x27s own — text\n' >"$E2E_DIR/user.txt"
[[ $(id -u) == 0 ]] && chown nobody:nogroup "$E2E_DIR"/*.txt

clipboard_is_users() {
    as_user wl-paste -n -t "text/plain;charset=utf-8" >"$E2E_DIR/clip.out" 2>/dev/null \
        && cmp -s "$E2E_DIR/clip.out" "$E2E_DIR/user.txt"
}
as_user sh -c "wl-copy -t 'text/plain;charset=utf-8' <'$E2E_DIR/user.txt'"
e2e_wait_for 10 "the user's clipboard" clipboard_is_users

# The steps by keyboard are cases.sh's; Document Title (part of a title,
# picked from the completion list), Alt+P on the user tag, and back to
# Document Title are this test's.
# The program asks KWin for the window titles on every key typed into the
# box; the completion list opens once it has them all.
completion_open() { [[ "$(kde_tool others)" -gt 0 ]]; }
step_title() { # from Document Title: PART of a title, picked from the list
    clear_box
    type_text "$1"
    e2e_wait_for 10 "the completion list" completion_open
    keys Down Return
    e2e_wait_for 10 "the completion list to close" eval '! completion_open'
}
step_user_tag() { # from Build
    shift_tabs 19
    keys Left
    keys alt+p
}
step_back_to_title() { shift_tabs 1; } # from the tab strip: Alt+P leaves the focus where it is
# A long text through the window: a 40 x 40 table from the builder, with
# no caption; back on the tab strip, at "User Tags", as Alt+P leaves it.
step_long_table() { # from the tab strip at "User Tags"
    keys Right
    tabs 17
    clear_box
    type_text 40
    keys Tab
    clear_box
    type_text 40
    tabs 2
    clear_box
    shift_tabs 1
    keys Space
}
step_long_table_done() { shift_tabs 19; keys Left; } # from Build
driver print --table 40x40 | saved >"$E2E_DIR/long.txt"

# Waits for the delivery the last step started to end, as the program
# tells on standard error; it must have ended as done.
wait_delivered() {
    local before=$1 what=$2
    e2e_wait_for 60 "$what: the delivery to end" eval '(( $(e2e_deliveries_ended) > before ))'
    grep '^tavix: delivery \(done\|stopped\|failed\) after' "$E2E_DIR/processes.log" | tail -n1 |
        grep -q '^tavix: delivery done after ' ||
        e2e_fail "$what: the delivery did not end as done: $(grep '^tavix: delivery' "$E2E_DIR/processes.log" | tail -n1)"
}

# One case into the editor (editor, title and file say which): its text
# emptied or all selected, STEP done in the tool's window; the delivery
# must end as done, the saved text be TEXT byte for byte, and the user's
# clipboard come back.
window_case() {
    local step=$1 text=$2 what=$3 before
    if [[ $editor == konsole ]]; then
        : >"$file"
    else
        # All selected, for the paste to replace: the title stays the
        # one picked in Document Title (no mark of a change).
        kde_tool activate "$title" || e2e_fail "$what: cannot activate $title"
        kde_tool ctrl a
    fi
    focus_tool
    before=$(e2e_deliveries_ended)
    "step_$step"
    wait_delivered "$before" "$what"
    [[ $editor == konsole ]] || kde_tool ctrl s
    saved_by "$editor" "$text" >"$E2E_DIR/expected.txt"
    expect_bytes "$file" "$E2E_DIR/expected.txt" "$what"
    e2e_wait_for 10 "$what: the user's clipboard back" clipboard_is_users
    e2e_log "ok: the user's clipboard is back after $what"
}

started=$SECONDS
for editor in geany kate konsole; do
    case $editor in
    geany) title=$(title_of geany) file=$geany_file part=geany.html ;;
    kate) title=$(title_of kate) file=$kate_file part=kate.html ;;
    konsole) title=$(title_of konsole) file=$term_file part="Tavix konsole" ;;
    esac
    focus_tool
    step_title "$part"
    for step in "${WINDOW_CASES[@]}"; do
        window_case "$step" "$E2E_DIR/$(window_case_file "$step")" "$step into $editor"
        if [[ $editor == konsole && $step == user_tag && $(kde_tool fakeinput) -lt 6 ]]; then
            # Before KWin 6.5 fake input takes key codes only: a text with
            # characters no layout has goes by konsole's own paste instead.
            grep -q '^tavix: .*keys cannot carry the text: by paste' "$E2E_DIR/processes.log" ||
                e2e_fail "$step into $editor: not handed to konsole's paste"
        fi
    done
    if [[ $editor != geany ]]; then
        window_case long_table "$E2E_DIR/long.txt" "the 40 x 40 table into $editor"
        focus_tool
        step_long_table_done
    fi
    # Asked once an editor: each question to KWin's scripting costs a
    # second on a busy machine.
    ! has_title "Tag Error" || e2e_fail "$editor: a Tag Error box opened"
    focus_tool
    step_back_to_title
done
e2e_log "the window's cases took $((SECONDS - started)) s"
echo "PASS: KDE Plasma delivery through the program's window by paste into geany and kate, by keys (or its paste) into konsole; the clipboard came back"
