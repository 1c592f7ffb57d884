#!/usr/bin/env bash
# Delivery under a headless GNOME Shell on Wayland, through the program's
# own GNOME Shell extension: first through the program's window as a user
# would, then the backend driven directly finds foot by its title,
# activates it and types; the terminal copies every key to a file as it
# arrives. One shell start, several cases, the extension disabled last.
#   deliver_gnome.sh WAYLAND_DRIVER TAVIX EXTENSION_DIR
set -euo pipefail
source "$(dirname "$0")/gnome_lib.sh"

E2E_DRIVER=$1
tavix=$2
extension=$3
e2e_require foot sqlite3 python3 bwrap
e2e_begin
gnome_start "$extension"

# The program runs as a native Wayland client, and its own window is never
# offered as a target.
[[ "$(driver platform)" == wayland ]] || e2e_fail "Qt does not run on Wayland under GNOME"
# A table, as the table builder makes it, is the library's only user tag.
driver print --table 25x25 >"$E2E_DIR/table25.txt"
start_tool "$tavix" "$(user_tag_sql Table "$E2E_DIR/table25.txt")"

SINK="$E2E_DIR/typed.txt"
SINK_TITLE="Tavix target"
text_sink "$SINK_TITLE" "$SINK"
foot_pid=$(e2e_last_pid)

# Through the program's own window, as a user would: the editor's title
# typed into Document Title (through the extension's keyboard), then the
# user tag, long enough for the progress to show, pasted with Alt+P on the
# tab "User Tags". Nothing of the program may take the focus from the
# editor meanwhile: no window of its own opens, every character arrives
# and no error box opens; the user's keyboard is as before.
characters=$(wc -m <"$E2E_DIR/table25.txt")
focus_tool
keyboard_before=$(gnome_keyboard_state)

# The completion list opens and closes as the title is typed; a key that
# comes as the program closes it goes with it (Tab lost: Alt+P finds no
# Paste on the tab "Tags", and nothing is delivered). A user sees the list
# close before going on; so does the test.
type_title "$SINK_TITLE"
gnome_wait_tavix_settled
gnome_press $GNOME_KEY_ESC # the completion list, should it still be open
gnome_wait_tavix_settled
gnome_press $GNOME_KEY_TAB $GNOME_KEY_RIGHT # the tab strip, then "User Tags"
gnome_press $GNOME_KEY_ALT+$GNOME_KEY_P # Paste

# Every look meanwhile: the program opens no window of its own (the
# progress is a row inside the main one), and once the editor has the
# focus, it keeps it.
tr '\r' '\n' <"$E2E_DIR/table25.txt" >"$E2E_DIR/expected25.txt"
deadline=$((SECONDS + 60))
editor_focused=no
until cmp -s "$SINK" "$E2E_DIR/expected25.txt"; do
    windows=$(gnome_windows | cut -f3 | sort | tr '\n' '|')
    [[ "$windows" == "HTML Tavix Tags|$SINK_TITLE|" ]] || e2e_fail "other windows opened: $windows"
    focused=$(focused_title)
    [[ $focused == "$SINK_TITLE" ]] && editor_focused=yes
    [[ $editor_focused == no || $focused == "$SINK_TITLE" ]] || e2e_fail "the focus went to '$focused' during the delivery"
    ((SECONDS < deadline)) || e2e_fail "$(wc -m <"$SINK") of $characters characters arrived"
    sleep 0.1
done
e2e_log "ok: through the program's window, all $characters characters of the pasted user tag arrived"
sleep 0.5
! has_title "Tag Error" || e2e_fail "a Tag Error box opened after the text arrived"
[[ "$(focused_title)" == "$SINK_TITLE" ]] || e2e_fail "the focus is on '$(focused_title)', not the editor"
gnome_expect_keyboard "$keyboard_before" "$SINK" q "after the delivery through the program's window"
# CapsLock is on for the whole run, as the user left it.
gnome_press $GNOME_KEY_CAPSLOCK
e2e_wait_for 10 "CapsLock on" eval '[[ "$(gnome_keyboard_state)" == *" caps\""* ]]'
case_titles_and_snippets

# U+10FFFD is a character like any other: nothing of the extension's own
# may stand for it.
plane16=$'<p>\U10FFFD x\U10FFFD\U10FFFD</p>'
printf '%s' "$plane16" >"$E2E_DIR/plane16.txt"
deliver_and_check "a text holding U+10FFFD" "$plane16" "$SINK_TITLE" --file "$E2E_DIR/plane16.txt"

printf '%s' "$unicode_tag" >"$E2E_DIR/unicode.txt"
output_of unicode_saved as_saved "$unicode_tag"
# Each layout alone, and what its key Q types with CapsLock on; after the
# delivery the keyboard must be the user's again.
for setting in "us Q" "de Q" "fr A" "ru Й"; do
    read -r layout q <<<"$setting"
    gnome_set org.gnome.desktop.input-sources sources "[('xkb', '$layout')]"
    e2e_wait_for 10 "the layout $layout" eval '[[ "$(gnome_keyboard_state)" == "\"$layout $layout "* ]]'
    before=$(gnome_keyboard_state)
    deliver_and_check "Unicode user tag, layout $layout, CapsLock on" "$unicode_saved" "$SINK_TITLE" --file "$E2E_DIR/unicode.txt"
    gnome_expect_keyboard "$before" "$SINK" "$q" "layout $layout"
done
gnome_set org.gnome.desktop.input-sources sources "[('xkb', 'us')]"
e2e_wait_for 10 "the layout us" eval '[[ "$(gnome_keyboard_state)" == "\"us us "* ]]'
keyboard_us=$(gnome_keyboard_state)

focus_tool
case_missing_window "$E2E_DIR/h1.txt" "$TOOL_TITLE" "$SINK"

# Nothing reached the editor before a key the extension types now: its
# keys arrive in order, so once that one has, any sent before it has too.
# Empties the sink.
expect_nothing_typed() {
    focus_title "$SINK_TITLE"
    e2e_wait_for 10 "the editor focused" eval '[[ "$(focused_title)" == "$SINK_TITLE" ]]'
    gnome_type '#'
    e2e_wait_for 10 "the key typed after it" eval '[[ -s "$SINK" ]]'
    [[ "$(cat "$SINK")" == '#' ]] || e2e_fail "$1: $(cat "$SINK")"
    clear_sink
}

# A control character no key types: refused whole, nothing typed.
printf 'before\aafter' >"$E2E_DIR/bell.txt"
clear_sink
output=$(driver deliver "$SINK_TITLE" --file "$E2E_DIR/bell.txt")
expect_result "$output" '^error=5 typed=0 .*U\+0007' "a text with a bell is refused, naming it"
expect_nothing_typed "part of a refused text was typed"
e2e_log "ok: a text with a control character is refused before typing"

# Nor does a noncharacter reach the shell, in the middle of the text or
# beyond the first plane.
printf 'before\uFDD0after' >"$E2E_DIR/noncharacter.txt"
output=$(driver deliver "$SINK_TITLE" --file "$E2E_DIR/noncharacter.txt")
expect_result "$output" '^error=5 typed=0 .*noncharacter U\+FDD0' "a text with U+FDD0 is refused, naming it"
printf 'x\U0010FFFF' >"$E2E_DIR/noncharacter.txt"
output=$(driver deliver "$SINK_TITLE" --file "$E2E_DIR/noncharacter.txt")
expect_result "$output" '^error=5 typed=0 .*noncharacter U\+10FFFF' "a text with U+10FFFF is refused, naming it"
expect_nothing_typed "part of a text with a noncharacter was typed"
e2e_log "ok: a text with a noncharacter is refused before typing"

# A key the typist cannot press (the one it watches the shell's queue
# with) is refused with the whole call, naming it: not even the keys
# before it go.
if reply=$(gnome_call TypeKeys '@au [97, 65504]' 2>&1); then
    e2e_fail "the extension took a key it has no key for: $reply"
fi
[[ $reply == *"key 2 of 2, the key symbol 0xffe0, has no key here"* ]] || e2e_fail "the refusal does not name the key: $reply"
expect_nothing_typed "a key of a refused call was typed"
e2e_log "ok: a key the extension cannot press is refused with the whole call"

# The whole 99 x 99 table, every character compared.
driver print --table 99x99 | tr '\r' '\n' >"$E2E_DIR/table.txt"
output_of expected cat "$E2E_DIR/table.txt"
deliver_and_check "the 99 x 99 table" "$expected" "$SINK_TITLE" --table 99x99

# Stop after 1000 characters: the delivery ends within a batch, says how
# far it came, and that much arrived.
long_ascii "$E2E_DIR/long.txt"
clear_sink
focus_tool
output=$(driver deliver "$SINK_TITLE" --file "$E2E_DIR/long.txt" --stop-at 1000)
expect_result "$output" '^error=0 typed=([0-9]+) stopped=1 ' "Stop is reported"
typed=${BASH_REMATCH[1]}
((typed >= 1000 && typed < 5000)) || e2e_fail "typed=$typed after Stop at 1000"
output_of expected first_bytes "$typed" "$E2E_DIR/long.txt"
expect_file "$SINK" "$expected" "Stop after $typed characters, exactly those arrived"
gnome_expect_keyboard "$keyboard_us" "$SINK" Q "after Stop"

case_editor_pauses 30x30 "$foot_pid"
case_focus_moves "$E2E_DIR/long.txt"
gnome_expect_keyboard "$keyboard_us" "$BYSTANDER" Q "after the focus moved"

# Another user may not use the extension.
if [[ $(id -u) == 0 ]]; then
    ! gdbus call --session --dest io.github.tavix.Shell --object-path /io/github/tavix/Shell \
        --method io.github.tavix.Shell1.ListWindows >/dev/null 2>&1 || e2e_fail "another user may use the extension"
    e2e_log "ok: another user is refused"
fi

# The extension is served on a connection of its own, which owns our name
# and nothing else: a sandbox allowed to talk to one of gnome-shell's names
# does not reach it at gnome-shell's unique name.
bus_call() { as_user gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method "org.freedesktop.DBus.$1" "${@:2}" | sed -E "s/^\('(.*)',\)$/\1/"; }
shell_name=$(bus_call GetNameOwner org.gnome.Shell)
our_name=$(bus_call GetNameOwner io.github.tavix.Shell)
[[ $shell_name == :* && $our_name == :* && $shell_name != "$our_name" ]] \
    || e2e_fail "the extension shares gnome-shell's connection: $shell_name, $our_name"
if reply=$(as_user gdbus call --session --dest "$shell_name" --object-path /io/github/tavix/Shell \
    --method io.github.tavix.Shell1.ListWindows 2>&1); then
    e2e_fail "the extension answers at gnome-shell's unique name $shell_name: $reply"
fi
for name in $(as_user gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.ListNames | grep -oE "'[^':]+'" | tr -d "'"); do
    [[ $name == io.github.tavix.Shell || $(bus_call GetNameOwner "$name") != "$our_name" ]] \
        || e2e_fail "the extension's connection owns $name too"
done
e2e_log "ok: the extension has a connection of its own, not reachable at gnome-shell's name"

# A program inside a sandbox is refused, saying why; the same call from the
# same sandbox without Flatpak's mark is served, and so is the tool after.
printf '[Application]\nname=org.example.Sandboxed\n' >"$E2E_DIR/flatpak-info"
sandboxed() {
    local mark=()
    [[ $1 == flatpak ]] && mark=(--ro-bind "$E2E_DIR/flatpak-info" /.flatpak-info)
    as_user bwrap --ro-bind /usr /usr --symlink usr/bin /bin --symlink usr/lib /lib --symlink usr/lib64 /lib64 \
        --proc /proc --dev /dev --ro-bind "$XDG_RUNTIME_DIR" "$XDG_RUNTIME_DIR" "${mark[@]}" -- \
        gdbus call --session --dest io.github.tavix.Shell --object-path /io/github/tavix/Shell \
        --timeout 30 --method "io.github.tavix.Shell1.${@:2}" 2>&1
}
reply=$(sandboxed plain ListWindows) || e2e_fail "a caller in a sandbox without a mark is refused: $reply"
[[ $reply == *"'$SINK_TITLE'"* ]] || e2e_fail "the unmarked sandbox got no window list: $reply"
if reply=$(sandboxed flatpak ListWindows); then
    e2e_fail "a caller in a Flatpak sandbox got the window list: $reply"
fi
[[ $reply == *io.github.tavix.Shell.Error.Sandboxed*Flatpak* ]] || e2e_fail "the refusal does not say why: $reply"
clear_sink
gnome_call Activate "$(gnome_window_id "$SINK_TITLE")" >/dev/null
if reply=$(sandboxed flatpak TypeKeys "$(gnome_keysyms sandboxed)"); then
    e2e_fail "a caller in a Flatpak sandbox may type: $reply"
fi
expect_nothing_typed "a sandboxed caller's keys arrived"
e2e_log "ok: a caller in a Flatpak sandbox is refused: $reply"
deliver_and_check "H1 after a sandboxed caller was refused" '<h1></h1>' "$SINK_TITLE" --file "$E2E_DIR/h1.txt"

# The layout the extension typed through is gone with the keymap.
[[ ! -e "$XDG_CONFIG_HOME/xkb/symbols/tavix" ]] || e2e_fail "the extension left its layout file behind"
e2e_log "ok: no layout file left behind"

# With the extension disabled, every delivery says how to enable it.
gnome_set org.gnome.shell enabled-extensions "[]"
e2e_wait_for 10 "the extension to go" eval "! gnome_call ListWindows"
output=$(driver deliver "$SINK_TITLE" --file "$E2E_DIR/h1.txt")
expect_result "$output" '^error=1 typed=0 .*gnome-extensions enable tavix@tavix.github.io.*log out and in again' \
    "the extension disabled"
e2e_log "ok: the extension disabled, the message says how to enable it"
echo "PASS: GNOME delivery into foot"
