#!/usr/bin/env bash
# Delivery under a headless GNOME Shell on Wayland, through the program's
# own GNOME Shell extension: the backend finds foot by its title, activates
# it and types; the terminal copies every key to a file as it arrives.
# One shell start, several cases, the extension disabled last.
#   deliver_gnome.sh WAYLAND_DRIVER TAVIX EXTENSION_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
source "$here/../wayland/cases_lib.sh"
source "$here/gnome_lib.sh"

driver=$1
tavix=$2
extension=$3
e2e_require foot python3
e2e_begin
gnome_start "$extension"

gnome_driver() { gnome_as_user env -u QT_QPA_PLATFORM "$driver" "$@"; }

window_id() { gnome_windows | awk -F'\t' -v title="$1" '$4 == title { print $1 }'; }

# The program runs as a native Wayland client, and its own window is never
# offered as a target.
[[ "$(gnome_driver platform)" == wayland ]] || e2e_fail "Qt does not run on Wayland under GNOME"
mkdir -p "$E2E_DIR/bin"
cp "$tavix" "$(dirname "$tavix")/Tavix.mdb" "$E2E_DIR/bin/"
[[ $(id -u) == 0 ]] && chown -R nobody:nogroup "$E2E_DIR/bin"
e2e_spawn "${GNOME_USER_PREFIX[@]}" env -u QT_QPA_PLATFORM "$E2E_DIR/bin/$(basename "$tavix")"
e2e_wait_for 30 "the main window" gnome_has_title "HTML Tavix Tags"
[[ "$(gnome_windows | awk -F'\t' '$4 == "HTML Tavix Tags" { print $2 }')" == tavix ]] \
    || e2e_fail "tavix is not a native Wayland window with app id tavix: $(gnome_windows)"
focus_tavix() { gnome_call Activate "$(window_id "HTML Tavix Tags")" >/dev/null; }

target="$E2E_DIR/typed.txt"
title="Tavix target"
gnome_start_foot "$title" "$target"
clear_target() { : >"$target"; }
gnome_driver titles | grep -qxF "$title" || e2e_fail "the editor is not among the window titles"
! gnome_driver titles | grep -qxF "HTML Tavix Tags" || e2e_fail "the program's own window is offered as a target"

deliver_and_check() {
    local what=$1 expected=$2
    shift 2
    clear_target
    focus_tavix
    local output
    output=$(gnome_driver deliver "$@")
    expect_result "$output" '^error=0 ' "$what"
    expect_file "$target" "$expected" "$what"
}

printf '%s' '<h1></h1>' >"$E2E_DIR/h1.txt"
deliver_and_check "H1" '<h1></h1>' "$title" --file "$E2E_DIR/h1.txt"
deliver_and_check "New HTML skeleton" "$(new_html_saved)" "$title" --new-html

printf '%s' "$unicode_tag" >"$E2E_DIR/unicode.txt"
for layout in us de ru; do
    gnome_set org.gnome.desktop.input-sources sources "[('xkb', '$layout')]"
    sleep 0.3
    deliver_and_check "Unicode user tag, layout $layout" "$(as_saved "$unicode_tag")" "$title" --file "$E2E_DIR/unicode.txt"
done
gnome_set org.gnome.desktop.input-sources sources "[('xkb', 'us')]"

# A title no window has: WindowNotFound (the "Tag Error" box), nothing typed.
clear_target
focus_tavix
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
deliver_and_check "the 99 x 99 table" "$(cat "$E2E_DIR/table.txt")" "$title" --table 99x99

# Stop after 1000 characters: the delivery ends within a batch, says how
# far it came, and that much arrived.
python3 -c 'import sys; sys.stdout.write("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\r" * 80)' >"$E2E_DIR/long.txt"
clear_target
focus_tavix
output=$(gnome_driver deliver "$title" --file "$E2E_DIR/long.txt" --stop-at 1000)
expect_result "$output" '^error=0 typed=([0-9]+) stopped=1 ' "Stop is reported"
typed=${BASH_REMATCH[1]}
((typed >= 1000 && typed < 5000)) || e2e_fail "typed=$typed after Stop at 1000"
expected=$(head -c "$typed" "$E2E_DIR/long.txt" | tr '\r' '\n')
expect_file "$target" "$expected" "Stop after $typed characters, exactly those arrived"

# The focus moves to another window after 300 characters: the delivery
# stops, reports how far it came, and the other window gets nothing.
other="$E2E_DIR/other.txt"
gnome_start_foot "Bystander" "$other"
bystander=$(window_id "Bystander")
clear_target
focus_tavix
output=$(gnome_driver deliver "$title" --file "$E2E_DIR/long.txt" --at 300 \
    "gdbus call --session --dest io.github.tavix.Shell --object-path /io/github/tavix/Shell --method io.github.tavix.Shell1.Activate $bystander >/dev/null")
expect_result "$output" '^error=4 typed=([0-9]+) ' "the lost focus is reported"
typed=${BASH_REMATCH[1]}
((typed >= 300 && typed < 5000)) || e2e_fail "typed=$typed after the focus moved at 300"
sleep 0.5
[[ ! -s "$other" ]] || e2e_fail "keys went into the window that took the focus: $(head -c 80 "$other")"
expected=$(head -c "$typed" "$E2E_DIR/long.txt" | tr '\r' '\n')
expect_file "$target" "$expected" "focus moved mid-delivery after $typed characters, exactly those arrived"

# Another user may not use the extension.
if [[ $(id -u) == 0 ]]; then
    ! gdbus call --session --dest io.github.tavix.Shell --object-path /io/github/tavix/Shell \
        --method io.github.tavix.Shell1.ListWindows >/dev/null 2>&1 || e2e_fail "another user may use the extension"
    e2e_log "ok: another user is refused"
fi

# With the extension disabled, every delivery says how to enable it.
gnome_set org.gnome.shell enabled-extensions "[]"
e2e_wait_for 10 "the extension to go" eval "! gnome_call ListWindows"
output=$(gnome_driver deliver "$title" --file "$E2E_DIR/h1.txt")
expect_result "$output" '^error=1 typed=0 .*gnome-extensions enable tavix@tavix.github.io' "the extension disabled"
e2e_log "ok: the extension disabled, the message says how to enable it"
echo "PASS: GNOME delivery into foot"
