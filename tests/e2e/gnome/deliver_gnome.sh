#!/usr/bin/env bash
# Delivery under a headless GNOME Shell on Wayland, through the program's
# own GNOME Shell extension: first through the program's window as a user
# would, then the backend driven directly finds foot by its title,
# activates it and types; the terminal copies every key to a file as it
# arrives. One shell start, several cases, the extension disabled last.
#   deliver_gnome.sh WAYLAND_DRIVER TAVIX EXTENSION_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
source "$here/../wayland/cases_lib.sh"
source "$here/gnome_lib.sh"

driver=$1
tavix=$2
extension=$3
e2e_require foot sqlite3 python3 bwrap
e2e_begin
gnome_start "$extension"

gnome_driver() { gnome_as_user env -u QT_QPA_PLATFORM "$driver" "$@"; }

# The program runs as a native Wayland client, and its own window is never
# offered as a target.
[[ "$(gnome_driver platform)" == wayland ]] || e2e_fail "Qt does not run on Wayland under GNOME"
# A table, as the table builder makes it, is the library's only user tag.
gnome_driver print --table 25x25 >"$E2E_DIR/table25.txt"
gnome_start_tavix "$tavix" \
    "INSERT INTO UserHTML (Name, TagText) VALUES ('Table', CAST(readfile('$E2E_DIR/table25.txt') AS TEXT))"

target="$E2E_DIR/typed.txt"
title="Tavix target"
gnome_start_foot "$title" "$target"
foot_pid=$(e2e_last_pid)
clear_target() { : >"$target"; }

# Through the program's own window, as a user would: the editor's title
# typed into Document Title (through the extension's keyboard), then the
# user tag, long enough for the progress to show, pasted with Alt+P on the
# tab "User Tags". Nothing of the program may take the focus from the
# editor meanwhile: no window of its own opens, every character arrives
# and no error box opens; the user's keyboard is as before.
characters=$(wc -m <"$E2E_DIR/table25.txt")
gnome_focus_tavix
keyboard_before=$(gnome_keyboard_state)

gnome_call TypeText "'$title'" >/dev/null
gnome_call RestoreKeyboard >/dev/null
# The completion list opens and closes as the title is typed; a key that
# comes as the program closes it goes with it (Tab lost: Alt+P finds no
# Paste on the tab "Tags", and nothing is delivered). A user sees the list
# close before going on; so does the test.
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
until cmp -s "$target" "$E2E_DIR/expected25.txt"; do
    windows=$(gnome_windows | cut -f4 | sort | tr '\n' '|')
    [[ "$windows" == "HTML Tavix Tags|$title|" ]] || e2e_fail "other windows opened: $windows"
    focused=$(gnome_focused_title)
    [[ $focused == "$title" ]] && editor_focused=yes
    [[ $editor_focused == no || $focused == "$title" ]] || e2e_fail "the focus went to '$focused' during the delivery"
    ((SECONDS < deadline)) || e2e_fail "$(wc -m <"$target") of $characters characters arrived"
    sleep 0.1
done
e2e_log "ok: through the program's window, all $characters characters of the pasted user tag arrived"
sleep 0.5
! gnome_has_title "Tag Error" || e2e_fail "a Tag Error box opened after the text arrived"
[[ "$(gnome_focused_title)" == "$title" ]] || e2e_fail "the focus is on '$(gnome_focused_title)', not the editor"
gnome_expect_keyboard "$keyboard_before" "$target" q "after the delivery through the program's window"
# CapsLock is on for the whole run, as the user left it.
gnome_press $GNOME_KEY_CAPSLOCK
e2e_wait_for 10 "CapsLock on" eval '[[ "$(gnome_keyboard_state)" == *" caps\""* ]]'
gnome_driver titles | grep -qxF "$title" || e2e_fail "the editor is not among the window titles"
! gnome_driver titles | grep -qxF "HTML Tavix Tags" || e2e_fail "the program's own window is offered as a target"

deliver_and_check() {
    local what=$1 expected=$2
    shift 2
    clear_target
    gnome_focus_tavix
    local output
    output=$(gnome_driver deliver "$@")
    expect_result "$output" '^error=0 ' "$what"
    expect_file "$target" "$expected" "$what"
}

printf '%s' '<h1></h1>' >"$E2E_DIR/h1.txt"
deliver_and_check "H1" '<h1></h1>' "$title" --file "$E2E_DIR/h1.txt"
output_of html new_html_saved
deliver_and_check "New HTML skeleton" "$html" "$title" --new-html

# U+10FFFD is a character like any other: nothing of the extension's own
# may stand for it.
plane16=$'<p>\U10FFFD x\U10FFFD\U10FFFD</p>'
printf '%s' "$plane16" >"$E2E_DIR/plane16.txt"
deliver_and_check "a text holding U+10FFFD" "$plane16" "$title" --file "$E2E_DIR/plane16.txt"

printf '%s' "$unicode_tag" >"$E2E_DIR/unicode.txt"
output_of unicode_saved as_saved "$unicode_tag"
# Each layout alone, and what its key Q types with CapsLock on; after the
# delivery the keyboard must be the user's again.
for setting in "us Q" "de Q" "fr A" "ru Й"; do
    read -r layout q <<<"$setting"
    gnome_set org.gnome.desktop.input-sources sources "[('xkb', '$layout')]"
    e2e_wait_for 10 "the layout $layout" eval '[[ "$(gnome_keyboard_state)" == "\"$layout $layout "* ]]'
    before=$(gnome_keyboard_state)
    deliver_and_check "Unicode user tag, layout $layout, CapsLock on" "$unicode_saved" "$title" --file "$E2E_DIR/unicode.txt"
    gnome_expect_keyboard "$before" "$target" "$q" "layout $layout"
done
gnome_set org.gnome.desktop.input-sources sources "[('xkb', 'us')]"
e2e_wait_for 10 "the layout us" eval '[[ "$(gnome_keyboard_state)" == "\"us us "* ]]'
keyboard_us=$(gnome_keyboard_state)

# A title no window has: WindowNotFound (the "Tag Error" box), nothing typed.
clear_target
gnome_focus_tavix
output=$(gnome_driver deliver "No such window here" --file "$E2E_DIR/h1.txt")
expect_result "$output" '^error=2 typed=0 ' "a missing window is reported"
sleep 0.5
[[ ! -s "$target" ]] || e2e_fail "something was typed although no window has the title"
[[ "$(gnome_focused_title)" == "HTML Tavix Tags" ]] || e2e_fail "the focus moved although no window has the title"
e2e_log "ok: a title no window has"

# A control character no key types: refused whole, nothing typed.
printf 'before\aafter' >"$E2E_DIR/bell.txt"
clear_target
output=$(gnome_driver deliver "$title" --file "$E2E_DIR/bell.txt")
expect_result "$output" '^error=5 typed=0 .*U\+0007' "a text with a bell is refused, naming it"
sleep 0.3
[[ ! -s "$target" ]] || e2e_fail "part of a refused text was typed: $(cat "$target")"
e2e_log "ok: a text with a control character is refused before typing"

# The whole 99 x 99 table, every character compared.
gnome_driver print --table 99x99 | tr '\r' '\n' >"$E2E_DIR/table.txt"
output_of expected cat "$E2E_DIR/table.txt"
deliver_and_check "the 99 x 99 table" "$expected" "$title" --table 99x99

# Stop after 1000 characters: the delivery ends within a batch, says how
# far it came, and that much arrived.
python3 -c 'import sys; sys.stdout.write("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\r" * 80)' >"$E2E_DIR/long.txt"
# The first N characters of an ASCII file, as the terminal copies them.
first_bytes() { head -c "$1" "$2" | tr '\r' '\n'; }
clear_target
gnome_focus_tavix
output=$(gnome_driver deliver "$title" --file "$E2E_DIR/long.txt" --stop-at 1000)
expect_result "$output" '^error=0 typed=([0-9]+) stopped=1 ' "Stop is reported"
typed=${BASH_REMATCH[1]}
((typed >= 1000 && typed < 5000)) || e2e_fail "typed=$typed after Stop at 1000"
output_of expected first_bytes "$typed" "$E2E_DIR/long.txt"
expect_file "$target" "$expected" "Stop after $typed characters, exactly those arrived"
gnome_expect_keyboard "$keyboard_us" "$target" Q "after Stop"

# The editor stops reading for two seconds early in a long text: the keys
# wait for it instead of overflowing its connection (which would cost it
# its text, or foot its life), and every one arrives.
gnome_driver print --table 30x30 | tr '\r' '\n' >"$E2E_DIR/table30.txt"
clear_target
gnome_focus_tavix
output=$(gnome_driver deliver "$title" --table 30x30 --at 2000 \
    "(kill -STOP $foot_pid; sleep 2; kill -CONT $foot_pid) >/dev/null 2>&1 &")
expect_result "$output" '^error=0 ' "a long text while the editor pauses"
output_of expected cat "$E2E_DIR/table30.txt"
expect_file "$target" "$expected" "the whole table reached an editor that paused for two seconds"
kill -0 "$foot_pid" 2>/dev/null && gnome_has_title "$title" || e2e_fail "the editor lost its connection"

# The focus moves to another window after 300 characters: the delivery
# stops, reports how far it came, and the other window gets nothing.
other="$E2E_DIR/other.txt"
gnome_start_foot "Bystander" "$other"
bystander=$(gnome_window_id "Bystander")
clear_target
gnome_focus_tavix
output=$(gnome_driver deliver "$title" --file "$E2E_DIR/long.txt" --at 300 \
    "gdbus call --session --dest io.github.tavix.Shell --object-path /io/github/tavix/Shell --method io.github.tavix.Shell1.Activate $bystander >/dev/null")
expect_result "$output" '^error=4 typed=([0-9]+) ' "the lost focus is reported"
typed=${BASH_REMATCH[1]}
((typed >= 300 && typed < 5000)) || e2e_fail "typed=$typed after the focus moved at 300"
sleep 0.5
[[ ! -s "$other" ]] || e2e_fail "keys went into the window that took the focus: $(head -c 80 "$other")"
output_of expected first_bytes "$typed" "$E2E_DIR/long.txt"
expect_file "$target" "$expected" "focus moved mid-delivery after $typed characters, exactly those arrived"
gnome_expect_keyboard "$keyboard_us" "$other" Q "after the focus moved"

# Another user may not use the extension.
if [[ $(id -u) == 0 ]]; then
    ! gdbus call --session --dest io.github.tavix.Shell --object-path /io/github/tavix/Shell \
        --method io.github.tavix.Shell1.ListWindows >/dev/null 2>&1 || e2e_fail "another user may use the extension"
    e2e_log "ok: another user is refused"
fi

# The extension is served on a connection of its own, which owns our name
# and nothing else: a sandbox allowed to talk to one of gnome-shell's names
# does not reach it at gnome-shell's unique name.
bus_call() { gnome_as_user gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method "org.freedesktop.DBus.$1" "${@:2}" | sed -E "s/^\('(.*)',\)$/\1/"; }
shell_name=$(bus_call GetNameOwner org.gnome.Shell)
our_name=$(bus_call GetNameOwner io.github.tavix.Shell)
[[ $shell_name == :* && $our_name == :* && $shell_name != "$our_name" ]] \
    || e2e_fail "the extension shares gnome-shell's connection: $shell_name, $our_name"
if reply=$(gnome_as_user gdbus call --session --dest "$shell_name" --object-path /io/github/tavix/Shell \
    --method io.github.tavix.Shell1.ListWindows 2>&1); then
    e2e_fail "the extension answers at gnome-shell's unique name $shell_name: $reply"
fi
for name in $(gnome_as_user gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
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
    gnome_as_user bwrap --ro-bind /usr /usr --symlink usr/bin /bin --symlink usr/lib /lib --symlink usr/lib64 /lib64 \
        --proc /proc --dev /dev --ro-bind "$XDG_RUNTIME_DIR" "$XDG_RUNTIME_DIR" "${mark[@]}" -- \
        gdbus call --session --dest io.github.tavix.Shell --object-path /io/github/tavix/Shell \
        --timeout 30 --method "io.github.tavix.Shell1.${@:2}" 2>&1
}
reply=$(sandboxed plain ListWindows) || e2e_fail "a caller in a sandbox without a mark is refused: $reply"
[[ $reply == *"'$title'"* ]] || e2e_fail "the unmarked sandbox got no window list: $reply"
if reply=$(sandboxed flatpak ListWindows); then
    e2e_fail "a caller in a Flatpak sandbox got the window list: $reply"
fi
[[ $reply == *io.github.tavix.Shell.Error.Sandboxed*Flatpak* ]] || e2e_fail "the refusal does not say why: $reply"
clear_target
gnome_call Activate "$(gnome_window_id "$title")" >/dev/null
if reply=$(sandboxed flatpak TypeText "'sandboxed'"); then
    e2e_fail "a caller in a Flatpak sandbox may type: $reply"
fi
sleep 0.5
[[ ! -s "$target" ]] || e2e_fail "a sandboxed caller's keys arrived: $(cat "$target")"
e2e_log "ok: a caller in a Flatpak sandbox is refused: $reply"
deliver_and_check "H1 after a sandboxed caller was refused" '<h1></h1>' "$title" --file "$E2E_DIR/h1.txt"

# The layout the extension typed through is gone with the keymap.
[[ ! -e "$XDG_CONFIG_HOME/xkb/symbols/tavix" ]] || e2e_fail "the extension left its layout file behind"
e2e_log "ok: no layout file left behind"

# With the extension disabled, every delivery says how to enable it.
gnome_set org.gnome.shell enabled-extensions "[]"
e2e_wait_for 10 "the extension to go" eval "! gnome_call ListWindows"
output=$(gnome_driver deliver "$title" --file "$E2E_DIR/h1.txt")
expect_result "$output" '^error=1 typed=0 .*gnome-extensions enable tavix@tavix.github.io.*log out and in again' \
    "the extension disabled"
e2e_log "ok: the extension disabled, the message says how to enable it"
echo "PASS: GNOME delivery into foot"
