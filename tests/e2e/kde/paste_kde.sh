#!/usr/bin/env bash
# Delivery by paste under a headless KWin (KDE Plasma's compositor) on
# Wayland, through the program's own window as a user drives it by
# keyboard: Document Title typed (or picked from its completion list), H1,
# New HTML, the table builder (3 x 3, caption "Plan") and Alt+P on a user
# tag. geany (GTK) and kate (Qt) get each text by their own paste, konsole
# (a terminal) by keys; each starts once with its default settings on a fresh
# home, and every text is compared byte for byte where it arrived. The
# user's clipboard (a text set by wl-copy) must be back after each.
#   paste_kde.sh WAYLAND_DRIVER KWIN_TOOL TAVIX
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
source "$here/../wayland/cases_lib.sh"
source "$here/kde_lib.sh"

driver=$1
tool=$2
tavix=$3
e2e_require konsole geany kate wl-copy wl-paste sqlite3 python3
e2e_begin
mkdir -p "$E2E_DIR/bin"
cp "$driver" "$tavix" "$(dirname "$tavix")/Tavix.mdb" "$E2E_DIR/bin/"
driver="$E2E_DIR/bin/$(basename "$driver")"
tavix="$E2E_DIR/bin/$(basename "$tavix")"
kde_start us "$tool" "$driver" "$tavix"
kde_driver() { kde_as_user env -u QT_QPA_PLATFORM "$driver" "$@"; }

user_file() { : >"$1"; [[ $(id -u) == 0 ]] && chown nobody:nogroup "$1"; return 0; }
title_of() { kde_windows | awk -F'\t' -v app="$1" 'tolower($1) ~ app { print $3; exit }'; }

# The user tag: nested indented lines, quotes, brackets, an entity,
# accents, a dash and CJK, all of which an editor's typing rules rewrite.
user_tag=$'<ul class="menu">\n  <li><a href="#top">Grüße — 日本 (top)</a></li>\n  <li>[x] {y} \'z\' &amp; done</li>\n</ul>'
printf '%s' "$user_tag" >"$E2E_DIR/tag.txt"
[[ $(id -u) == 0 ]] && chown nobody:nogroup "$E2E_DIR/bin/Tavix.mdb"
sqlite3 "$E2E_DIR/bin/Tavix.mdb" \
    "INSERT INTO UserHTML (Name, TagText) VALUES ('Menu', CAST(readfile('$E2E_DIR/tag.txt') AS TEXT))"
e2e_spawn "${KDE_USER_PREFIX[@]}" env -u QT_QPA_PLATFORM "$tavix"
e2e_wait_for 30 "the main window" kde_has_title "HTML Tavix Tags"

geany_file="$E2E_DIR/geany.html"
kate_file="$E2E_DIR/kate.html"
term_file="$E2E_DIR/term.txt"
user_file "$geany_file"
user_file "$kate_file"
user_file "$term_file"
e2e_spawn "${KDE_USER_PREFIX[@]}" env GDK_BACKEND=wayland geany -i "$geany_file"
e2e_spawn "${KDE_USER_PREFIX[@]}" env QT_QPA_PLATFORM=wayland kate -n "$kate_file"
# The terminal copies every key to a file as it comes (no line editing,
# no echo; Return arrives as LF). foot, the terminal of the other Wayland
# tests, cannot run here: KWin's virtual screen has no physical size (-1
# mm), and foot 1.13 divides by it and dies of SIGFPE before it maps a
# window. konsole, Plasma's own terminal, gets a fixed tab title, since by
# default its title follows the program running in it.
e2e_spawn "${KDE_USER_PREFIX[@]}" env QT_QPA_PLATFORM=wayland konsole -p "LocalTabTitleFormat=Tavix konsole" \
    -e sh -c "stty -icanon -echo -ixon; exec cat >>'$term_file'"
e2e_wait_for 30 "geany" eval '[[ -n "$(title_of geany)" ]]'
e2e_wait_for 30 "kate" eval '[[ -n "$(title_of kate)" ]]'
e2e_wait_for 30 "konsole" eval '[[ "$(title_of konsole)" == "Tavix konsole"* ]]'
# The kinds KWin gives, which choose the way.
kinds=$(kde_windows | cut -f1 | sort | tr '\n' ' ')
[[ "$kinds" == "geany org.kde.kate org.kde.konsole tavix " ]] || e2e_fail "window kinds: $kinds"

# The texts as they arrive, every byte.
printf '<h1></h1>' >"$E2E_DIR/h1.txt"
new_html_saved >"$E2E_DIR/new-html.txt"
kde_driver print --table 3x3 | saved | sed '1a <caption align=center>Plan</caption>' >"$E2E_DIR/plan.txt"
printf 'the user\x27s own — text\n' >"$E2E_DIR/user.txt"
[[ $(id -u) == 0 ]] && chown nobody:nogroup "$E2E_DIR"/*.txt

clipboard_is_users() {
    kde_as_user wl-paste -n -t "text/plain;charset=utf-8" >"$E2E_DIR/clip.out" 2>/dev/null \
        && cmp -s "$E2E_DIR/clip.out" "$E2E_DIR/user.txt"
}
kde_as_user sh -c "wl-copy -t 'text/plain;charset=utf-8' <'$E2E_DIR/user.txt'"
e2e_wait_for 10 "the user's clipboard" clipboard_is_users

# The steps a user takes in the program's window, by keyboard. Each starts
# with the program's window active and its focus where the last one left
# it: at Document Title first, then on the button last pressed.
# Focus order: Document Title, the tab strip, the 48 buttons of "Tags"
# (H1 the 16th, New HTML the last), on "Table" its 16 buttons, Columns,
# Rows, Build, Caption; on "User Tags" Name, Tag Text, Paste.
keys() { kde_tool key "$@"; }
tabs() { local n=$1 key=${2:-Tab} chords=(); while ((n-- > 0)); do chords+=("$key"); done; keys "${chords[@]}"; }
shift_tabs() { tabs "$1" shift+Tab; }
clear_box() { keys ctrl+a BackSpace; }
# The program asks KWin for the window titles on every key typed into the
# box; the completion list opens once it has them all.
completion_open() { [[ "$(kde_tool others)" -gt 0 ]]; }
step_title() { # from Document Title: PART of a title, picked from the list
    clear_box
    kde_tool type "$1"
    e2e_wait_for 10 "the completion list" completion_open
    keys Down Return
    e2e_wait_for 10 "the completion list to close" eval '! completion_open'
}
step_h1() { # from Document Title; the tab strip may show "User Tags"
    keys Tab Left
    tabs 16
    keys Space
}
step_new_html() { # from H1
    tabs 32
    keys Space
}
step_table() { # from New HTML
    shift_tabs 48
    keys Right Right
    tabs 17
    clear_box
    kde_tool type 3
    keys Tab
    clear_box
    kde_tool type 3
    tabs 2
    clear_box
    kde_tool type Plan
    shift_tabs 1
    keys Space
}
step_user_tag() { # from Build
    shift_tabs 19
    keys Left
    keys alt+p
}
step_back_to_title() { shift_tabs 1; } # from the tab strip: Alt+P leaves the focus where it is

# Waits for the delivery the last step started to end, as the program
# tells on standard error; it must have ended as done.
wait_delivered() {
    local before=$1 what=$2
    e2e_wait_for 60 "$what: the delivery to end" eval '(( $(e2e_deliveries_ended) > before ))'
    grep '^tavix: delivery \(done\|stopped\|failed\) after' "$E2E_DIR/processes.log" | tail -n1 |
        grep -q '^tavix: delivery done after ' ||
        e2e_fail "$what: the delivery did not end as done: $(grep '^tavix: delivery' "$E2E_DIR/processes.log" | tail -n1)"
}

# The delivery refused as a whole, saying which characters no layout
# has: Tag Error tells the user, nothing arrived, the clipboard is as it was.
refused_off_layout() {
    local before=$1 what=$2 said
    e2e_wait_for 60 "$what: the delivery to end" eval '(( $(e2e_deliveries_ended) > before ))'
    said=$(grep '^tavix: delivery \(done\|stopped\|failed\) after' "$E2E_DIR/processes.log" | tail -n1)
    [[ "$said" == *'failed after 0 of '*'ü (U+00FC), ß (U+00DF), — (U+2014), 日 (U+65E5), 本 (U+672C)'* ]] ||
        e2e_fail "$what: not refused for the characters no layout has: $said"
    e2e_wait_for 10 "$what: the box Tag Error" kde_has_title "Tag Error"
    kde_tool activate "Tag Error"
    keys Return
    e2e_wait_for 10 "$what: the box Tag Error to close" eval '! kde_has_title "Tag Error"'
    [[ ! -s "$file" ]] || e2e_fail "$what: keys arrived although the text was refused: $(od -c "$file" | head -5)"
    clipboard_is_users || e2e_fail "$what: the user's clipboard changed"
    e2e_log "ok: $what: refused for the characters no layout has, nothing typed, the clipboard the user's"
}

# geany and kate, as they come, end the files they save with a line break.
expected_for() {
    local editor=$1 text=$2
    cat "$text"
    if [[ $editor != konsole && -n "$(tail -c1 "$text")" ]]; then echo; fi
}

started=$SECONDS
for editor in geany kate konsole; do
    case $editor in
    geany) title=$(title_of geany) file=$geany_file part=geany.html ;;
    kate) title=$(title_of kate) file=$kate_file part=kate.html ;;
    konsole) title=$(title_of konsole) file=$term_file part="Tavix konsole" ;;
    esac
    kde_tool activate "HTML Tavix Tags"
    step_title "$part"
    for step in h1 new_html table user_tag; do
        case $step in
        h1) text=h1.txt ;;
        new_html) text=new-html.txt ;;
        table) text=plan.txt ;;
        user_tag) text=tag.txt ;;
        esac
        what="$step into $editor"
        if [[ $editor == konsole ]]; then
            : >"$file"
        else
            # All selected, for the paste to replace: the title stays the
            # one picked in Document Title (no mark of a change).
            kde_tool activate "$title" || e2e_fail "$what: cannot activate $title"
            kde_tool ctrl a
        fi
        kde_tool activate "HTML Tavix Tags"
        before=$(e2e_deliveries_ended)
        "step_$step"
        if [[ $editor == konsole && $step == user_tag && $(kde_tool fakeinput) -lt 6 ]]; then
            # Before KWin 6.5 fake input takes key codes only: characters no
            # layout has are refused before a key is typed, named in the box.
            refused_off_layout "$before" "$what"
            continue
        fi
        wait_delivered "$before" "$what"
        [[ $editor == konsole ]] || kde_tool ctrl s
        expected_for "$editor" "$E2E_DIR/$text" >"$E2E_DIR/expected.txt"
        expect_bytes "$file" "$E2E_DIR/expected.txt" "$what"
        e2e_wait_for 10 "$what: the user's clipboard back" clipboard_is_users
        e2e_log "ok: the user's clipboard is back after $what"
    done
    # Asked once an editor: each question to KWin's scripting costs a
    # second on a busy machine.
    ! kde_has_title "Tag Error" || e2e_fail "$editor: a Tag Error box opened"
    kde_tool activate "HTML Tavix Tags"
    step_back_to_title
done
e2e_log "the window's cases took $((SECONDS - started)) s"
echo "PASS: KDE Plasma delivery through the program's window by paste into geany and kate, by keys into konsole; the clipboard came back"
