#!/usr/bin/env bash
# Delivery by the window's own paste under a headless GNOME Shell, through
# the program's window as a user drives it by keyboard: H1, New HTML, the
# table builder (3 x 3, caption "Plan") and Paste of a user tag, into
# gnome-text-editor, geany and kate (pasted: Control+V) and foot (typed:
# a terminal), each started once at its default settings. Every saved
# file is compared byte for byte. A text the user put on the clipboard
# before is back after each paste, after a lost focus, after Stop, and
# after the tool died mid-paste; our text never stays.
#   paste_gnome.sh WAYLAND_DRIVER TAVIX EXTENSION_DIR
set -euo pipefail
source "$(dirname "$0")/gnome_lib.sh"

E2E_DRIVER=$1
tavix=$2
extension=$3
e2e_require foot gnome-text-editor geany kate sqlite3 python3
e2e_begin
gnome_start "$extension"

# The clipboard as the shell has it: set as a user's copy would, read as a
# window's paste would (through the shell's own transfer), and how often
# its owner changed.
gnome_eval "(() => {
    const {Gio, Meta} = imports.gi;
    const selection = global.display.get_selection();
    globalThis.tavixTestOwners = 0;
    selection.connect('owner-changed', (sel, type) => {
        if (type === Meta.SelectionType.SELECTION_CLIPBOARD)
            globalThis.tavixTestOwners++;
    });
    globalThis.tavixTestRead = () => {
        const type = Meta.SelectionType.SELECTION_CLIPBOARD;
        const output = Gio.MemoryOutputStream.new_resizable();
        globalThis.tavixTestClipboard = null;
        if (!selection.get_mimetypes(type).includes('text/plain;charset=utf-8')) {
            globalThis.tavixTestClipboard = '(none)';
            return;
        }
        selection.transfer_async(type, 'text/plain;charset=utf-8', -1, output, null, (sel, result) => {
            try {
                sel.transfer_finish(result);
                output.close(null);
                globalThis.tavixTestClipboard = new TextDecoder().decode(output.steal_as_bytes().toArray());
            } catch (e) {
                globalThis.tavixTestClipboard = '(error)';
            }
        });
    };
    return true;
})()" >/dev/null
clipboard_owners() { gnome_eval 'globalThis.tavixTestOwners'; }
# Plain words only: gnome_eval hands strings back quoted.
clipboard_set() {
    gnome_eval "imports.gi.St.Clipboard.get_default().set_text(imports.gi.St.ClipboardType.CLIPBOARD, '$1')" >/dev/null
}
clipboard_text() {
    gnome_eval 'globalThis.tavixTestRead()' >/dev/null
    e2e_wait_for 10 "the clipboard to be read" eval '[[ "$(gnome_eval globalThis.tavixTestClipboard)" != null ]]'
    gnome_eval 'globalThis.tavixTestClipboard' | tr -d '"'
}
expect_clipboard() {
    local expected=$1 what=$2 now
    now=$(clipboard_text)
    [[ "$now" == "$expected" ]] || e2e_fail "$what: the clipboard holds '$now', not '$expected'"
    e2e_log "ok: $what: the clipboard holds the user's text again"
}

# The user tag as the Tag Text box stores it: CR LF between lines.
window_texts
printf '%s' "${menu_tag//$'\n'/$'\r\n'}" >"$E2E_DIR/tag-crlf.txt"
start_tool "$tavix" "$(user_tag_sql Menu "$E2E_DIR/tag-crlf.txt")"

# The steps by keyboard are cases.sh's; Document Title, the user tag by
# its button, and back to Document Title are this test's.
step_title() { # from Document Title
    clear_box
    type_title "$1"
    keys Escape # the completion list
}
step_user_tag() { # from Build
    shift_tabs 19
    keys Left
    tabs 3
    keys Space
}
step_back_to_title() { shift_tabs 4; } # from Paste

# One editor: its title into Document Title, then the four deliveries,
# each into an emptied editor with a user's text on the clipboard.
# ARRIVED prints what the editor holds once the delivery has ended.
editor_cases() {
    local name=$1 title=$2 arrived=$3 empty=$4 way=$5
    local i=0 step expected owners
    focus_tool
    step_title "$title"
    for step in "${WINDOW_CASES[@]}"; do
        i=$((i + 1))
        output_of expected cat "$E2E_DIR/$(window_case_file "$step")"
        $empty
        clipboard_set "before$i"
        owners=$(clipboard_owners)
        focus_tool
        "step_$step"
        if [[ $way == paste ]]; then
            # Ours offered, then the user's back.
            e2e_wait_for 30 "$name: $step: the clipboard offered and put back" \
                eval '(( $(clipboard_owners) >= owners + 2 ))'
        fi
        ! has_title "Tag Error" || e2e_fail "$name: $step: the program reported an error"
        $arrived "$expected" "$name: $step"
        [[ $way == paste || $(clipboard_owners) == "$owners" ]] || e2e_fail "$name: $step: typed, yet the clipboard changed"
        expect_clipboard "before$i" "$name: $step"
    done
    focus_tool
    step_back_to_title
}

# The file an editor saves for a text, at its default settings:
# GtkSourceView ends the last line too; KTextEditor adds a line break at
# the end of a text that has none; geany puts one into the emptied text
# when it saves it, and the text arrives before it.
saved_as() {
    local editor=$1 text=$2
    case $editor in
    gnome-text-editor) [[ -z "$text" ]] || text+=$'\n' ;;
    geany) text+=$'\n' ;;
    kate) [[ -z "$text" || "$text" == *$'\n' ]] || text+=$'\n' ;;
    esac
    printf '%s' "$text"
}

# Waits until FILE holds exactly TEXT, every byte; shows both otherwise.
# A command, if given, runs before each look (an editor may take in the
# paste after the save key that came first).
expect_bytes() {
    local file=$1 text=$2 what=$3
    shift 3
    local deadline=$((SECONDS + 15))
    until "$@" && cmp -s "$file" <(printf '%s' "$text"); do
        ((SECONDS < deadline)) || e2e_expect_file "$file" "$text" "$what"
        sleep 0.2
    done
    e2e_log "ok: $what: every byte arrived"
}
saved_is() { cmp -s "$1" <(saved_as "$2" "$3"); }
# Empty as saved, or never saved since the editor opened it empty.
emptied() { [[ ! -s "$1" ]] || saved_is "$1" "$2" ''; }

# The id and the title of the window whose title holds this (editors
# mark an unsaved text in theirs).
window_with() { gnome_window_list | awk -F'\t' -v part="$1" 'index($4, part) { print $1; exit }'; }
title_with() { gnome_window_list | awk -F'\t' -v part="$1" 'index($4, part) { print $4; exit }'; }
activate_with() { gnome_call Activate "$(window_with "$1")" >/dev/null; }

# A GUI editor on FILE: emptied with Control+A, BackSpace; read back by
# saving with Control+S.
gui_editor() {
    local name=$1 file=$2 title
    title=$(title_with "$(basename "$file")")
    gui_empty() {
        activate_with "$(basename "$file")"
        gnome_press $GNOME_KEY_CTRL+$GNOME_KEY_A $GNOME_KEY_BACKSPACE $GNOME_KEY_CTRL+$GNOME_KEY_S
        e2e_wait_for 10 "$name to empty" emptied "$file" "$name"
    }
    gui_arrived() {
        local expected what=$2
        expected=$(saved_as "$name" "$1"; echo .)
        expected=${expected%.}
        activate_with "$(basename "$file")"
        expect_bytes "$file" "$expected" "$what" gnome_press $GNOME_KEY_CTRL+$GNOME_KEY_S
    }
    editor_cases "$name" "$title" gui_arrived gui_empty paste
}

gte_file="$E2E_DIR/gte.html"
user_file "$gte_file"
spawn_as_user env GSK_RENDERER=cairo gnome-text-editor --standalone "$gte_file"
geany_file="$E2E_DIR/gy.html"
user_file "$geany_file"
spawn_as_user geany "$geany_file"
geany_pid=$(e2e_last_pid)
kate_file="$E2E_DIR/kt.html"
user_file "$kate_file"
spawn_as_user env QT_QPA_PLATFORM=wayland kate "$kate_file"
foot_file="$E2E_DIR/foot.txt"
text_sink "Foot target" "$foot_file"
e2e_wait_for 30 "gnome-text-editor" eval '[[ -n "$(window_with gte.html)" ]]'
e2e_wait_for 30 "geany" eval '[[ -n "$(window_with gy.html)" ]]'
e2e_wait_for 30 "kate" eval '[[ -n "$(window_with kt.html)" ]]'
# The kinds the shell gives, which choose the way.
kinds=$(gnome_windows | cut -f1 | sort | tr '\n' ' ')
[[ "$kinds" == "foot geany org.gnome.TextEditor org.kde.kate tavix " ]] || e2e_fail "window kinds: $kinds"

gui_editor gnome-text-editor "$gte_file"
gui_editor geany "$geany_file"
gui_editor kate "$kate_file"

foot_empty() { : >"$foot_file"; }
foot_arrived() { expect_bytes "$foot_file" "$1" "$2" true; }
editor_cases foot "Foot target" foot_arrived foot_empty keys

geany_title=$(title_with gy.html)

# The focus moves to another window once the text is offered: no chord is
# pressed, the delivery fails saying so, and the user's clipboard is back.
foot_empty
clipboard_set before-focus
owners=$(clipboard_owners)
focus_tool
output=$(driver deliver "$geany_title" --file "$E2E_DIR/tag-crlf.txt" --at 0 \
    "gdbus call --session --dest io.github.tavix.Shell --object-path /io/github/tavix/Shell --method io.github.tavix.Shell1.Activate $(window_with "Foot target") >/dev/null")
expect_result "$output" '^error=4 typed=0 ' "a focus lost during a paste is reported"
(( $(clipboard_owners) >= owners + 2 )) || e2e_fail "the text was never offered"
expect_clipboard before-focus "after the focus moved"
[[ ! -s "$foot_file" ]] || e2e_fail "the window that took the focus got keys: $(cat "$foot_file")"

# Stop while the editor has not read the offer (it hangs): the user's
# clipboard is back at once, and once the editor wakes it pastes that.
activate_with gy.html
gnome_press $GNOME_KEY_CTRL+$GNOME_KEY_A $GNOME_KEY_BACKSPACE $GNOME_KEY_CTRL+$GNOME_KEY_S
clipboard_set before-stop
owners=$(clipboard_owners)
focus_tool
kill -STOP "$geany_pid"
output=$(driver deliver "$geany_title" --file "$E2E_DIR/tag-crlf.txt" --stop-when "$E2E_DIR/stop" \
    --at 0 "(sleep 1; touch '$E2E_DIR/stop') &")
kill -CONT "$geany_pid"
expect_result "$output" '^error=0 typed=0 stopped=1 ' "Stop during a paste is reported"
expect_clipboard before-stop "after Stop"
gnome_press $GNOME_KEY_CTRL+$GNOME_KEY_S
e2e_wait_for 10 "geany to take the user's clipboard" saved_is "$geany_file" geany before-stop
e2e_log "ok: after Stop the editor pasted the user's text, not ours"

# The tool dies mid-paste: the shell puts the user's clipboard back as
# soon as the tool is gone from the bus.
gnome_press $GNOME_KEY_CTRL+$GNOME_KEY_A $GNOME_KEY_BACKSPACE $GNOME_KEY_CTRL+$GNOME_KEY_S
clipboard_set before-kill
owners=$(clipboard_owners)
kill -STOP "$geany_pid"
"${AS_USER[@]}" env -u QT_QPA_PLATFORM "$E2E_DRIVER" deliver "$geany_title" --file "$E2E_DIR/tag-crlf.txt" \
    >/dev/null 2>&1 &
driver_pid=$!
e2e_wait_for 20 "our text offered" eval '(( $(clipboard_owners) >= owners + 1 ))'
{ kill -KILL "$driver_pid" && wait "$driver_pid"; } 2>/dev/null || true
e2e_wait_for 10 "the clipboard put back" eval '(( $(clipboard_owners) >= owners + 2 ))'
expect_clipboard before-kill "after the tool died mid-paste"
kill -CONT "$geany_pid"
echo "PASS: GNOME delivery by paste into gnome-text-editor, geany and kate, keys into foot"
