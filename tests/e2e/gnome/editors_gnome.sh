#!/usr/bin/env bash
# Delivery under a headless GNOME Shell into gnome-text-editor (GTK 4, read
# back from the file it saves on Control+S) and into a Qt window (which
# writes its text to a file as it changes), on the layouts us, de (dead
# keys), fr and ru alone, with CapsLock on for some: a user tag of ASCII,
# accented Latin, CJK and emoji, and a table. After each layout the user's
# keyboard must be as before, in what the shell says and in what a key
# types (into foot).
#   editors_gnome.sh WAYLAND_DRIVER QT_TARGET EXTENSION_DIR
set -euo pipefail
source "$(dirname "$0")/gnome_lib.sh"

E2E_DRIVER=$1
qt_target=$2
extension=$3
e2e_require foot gnome-text-editor python3
e2e_begin
gnome_start "$extension"

activate() { gnome_call Activate "$(gnome_window_id "$1")" >/dev/null; }

keys="$E2E_DIR/keys.txt"
text_sink "Keys" "$keys"

gtk_file="$E2E_DIR/gtk.txt"
gtk_title="gtk.txt"
user_file "$gtk_file"
spawn_as_user env GSK_RENDERER=cairo gnome-text-editor --standalone "$gtk_file"
e2e_wait_for 30 "gnome-text-editor" eval '[[ -n "$(gnome_window_id "$gtk_title")" ]]'

qt_file="$E2E_DIR/qt.txt"
qt_title="Qt target"
user_file "$qt_file"
spawn_as_user env QT_QPA_PLATFORM=wayland "$qt_target" "$qt_title" "$qt_file"
e2e_wait_for 20 "the Qt window" has_title "$qt_title"
[[ "$(app_of "$qt_title")" == qt_target ]] \
    || e2e_fail "the Qt window is not a native Wayland window: $(gnome_windows)"

printf '%s' "$unicode_tag" >"$E2E_DIR/unicode.txt"
driver print --table 30x30 >"$E2E_DIR/table.txt"
output_of unicode_saved as_saved "$unicode_tag"
output_of table_saved as_saved "$(<"$E2E_DIR/table.txt")" # a CR ends it, which $(...) keeps

# Delivers into gnome-text-editor, saves, compares, then empties the file.
# The editor ends every file it saves with a newline of its own (its
# default), after what arrived.
gtk_case() {
    local what="gnome-text-editor: $1" expected=$2$'\n'
    shift 2
    local output
    output=$(driver deliver "$gtk_title" "$@")
    expect_result "$output" '^error=0 ' "$what"
    gnome_press $GNOME_KEY_CTRL+$GNOME_KEY_S
    expect_file "$gtk_file" "$expected" "$what"
    gnome_press $GNOME_KEY_CTRL+$select_all_key $GNOME_KEY_BACKSPACE $GNOME_KEY_CTRL+$GNOME_KEY_S
    e2e_wait_for 10 "$what: the editor to empty" eval '[[ ! -s "$gtk_file" ]]'
}

# Delivers into the Qt window, compares, then empties it.
qt_case() {
    local what="Qt window: $1" expected=$2
    shift 2
    local output
    output=$(driver deliver "$qt_title" "$@")
    expect_result "$output" '^error=0 ' "$what"
    expect_file "$qt_file" "$expected" "$what"
    gnome_press $GNOME_KEY_CTRL+$select_all_key $GNOME_KEY_BACKSPACE
    e2e_wait_for 10 "$what: the window to empty" eval '[[ ! -s "$qt_file" ]]'
}

keyboard_now() { local state; state=$(gnome_keyboard_state) && printf '%s\n' "${state%%$'\n'*}"; }
caps_state() { local now; now=$(keyboard_now) && echo "${now##* }" | tr -d '"'; }

# Layout, CapsLock, what the key Q types then.
for setting in "us nocaps q" "de caps Q" "fr nocaps a" "ru caps Й"; do
    read -r layout caps q <<<"$setting"
    # Control and the key that carries A: Q's on AZERTY.
    select_all_key=$GNOME_KEY_A
    [[ $layout != fr ]] || select_all_key=$GNOME_KEY_Q
    gnome_set org.gnome.desktop.input-sources sources "[('xkb', '$layout')]"
    e2e_wait_for 10 "the layout $layout" eval '[[ "$(keyboard_now)" == "\"$layout $layout "* ]]'
    [[ "$(caps_state)" == "$caps" ]] || gnome_press $GNOME_KEY_CAPSLOCK
    e2e_wait_for 10 "CapsLock $caps" eval '[[ "$(caps_state)" == "$caps" ]]'
    before=$(gnome_keyboard_state)
    gtk_case "Unicode user tag, layout $layout, $caps" "$unicode_saved" --file "$E2E_DIR/unicode.txt"
    qt_case "Unicode user tag, layout $layout, $caps" "$unicode_saved" --file "$E2E_DIR/unicode.txt"
    case $layout in
    de) gtk_case "a 30 x 30 table, layout $layout" "$table_saved" --table 30x30 ;;
    ru) qt_case "a 30 x 30 table, layout $layout" "$table_saved" --table 30x30 ;;
    esac
    activate "Keys"
    gnome_expect_keyboard "$before" "$keys" "$q" "layout $layout, $caps"
    e2e_log "ok: the keyboard is as before: layout $layout, $caps"
done
echo "PASS: GNOME delivery into gnome-text-editor and a Qt window"
