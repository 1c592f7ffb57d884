#!/usr/bin/env bash
# A long user tag pasted from the library (Alt+P) arrives character for
# character: 5,000 characters drawn from accented Latin, symbols, CJK, Hangul
# and emoji (45 of its 82 characters are not on the us layout: more than the
# keyboard has free keycodes), or 2,000 of printable ASCII on a layout
# without Latin letters (every letter needs a free keycode), or 1,490 from
# 308 characters (keys bound again and again). A line break every 60
# characters keeps a terminal's line below its limit.
# Usage: long_tag.sh unicode|ascii|many LAYOUT mousepad|featherpad|xterm path/to/tavix
source "$(dirname "$0")/lib.sh"

kind=$1
layout=$2
editor=$3
tavix=$4
export LC_ALL=C.UTF-8

readonly UNICODE_ALPHABET='abcdefghijklmnopqrstuvwxyzABC .,<>/="ÑñéèàäçôöüßÆø¡¿€£©°±×÷µ½«»—–“”‘’…中文日本語キ한국어😀🎉👍'

# Characters of the alphabet at random, the same on every run, with a CR LF
# (as the Tag Text box stores a line break) after every 60.
random_text() {
    local alphabet=$1 length=$2 i text=""
    RANDOM=2026
    for ((i = 1; i <= length; i++)); do
        text+=${alphabet:RANDOM % ${#alphabet}:1}
        ((i % 60)) || text+=$'\r\n'
    done
    printf '%s' "$text"
}

# Says where the editor's text differs from the tag, character by character.
compare_characters() {
    local file=$1 expected=$2 got at shown=0
    got=$(cat "$file"; printf x)
    got=${got%x}
    [[ "$got" == "$expected" ]] && return 0
    echo "got ${#got} characters, expected ${#expected}" >&2
    for ((at = 0; at < ${#expected} && shown < 10; at++)); do
        if [[ "${got:at:1}" != "${expected:at:1}" ]]; then
            echo "  at $at: '${got:at:1}' instead of '${expected:at:1}'" >&2
            shown=$((shown + 1))
        fi
    done
    return 1
}

# Hundreds of CJK characters and Latin-1 letters: far more than the free and
# lent keys together, so that keys are bound again and again mid-text.
many_alphabet() {
    local point alphabet='abc '
    for ((point = 0x4e00; point < 0x4e00 + 240; point++)); do alphabet+=$(printf "\\U$(printf %08x $point)"); done
    for ((point = 0xc0; point < 0x100; point++)); do alphabet+=$(printf "\\U$(printf %08x $point)"); done
    printf '%s' "$alphabet"
}

case $kind in
unicode) tag=$(random_text "$UNICODE_ALPHABET" 5000) ;;
many) tag=$(random_text "$(many_alphabet)" 1490) ;;
ascii) tag=$(random_text "$(printf '%s' {a..z} {A..Z} {0..9}) !\"#\$%&'()*+,-./:;<=>?@[\\]^_\`{|}~" 2000) ;;
*) e2e_fail "unknown text $kind" ;;
esac

e2e_require Xvfb openbox xdotool xprop xwininfo xdpyinfo dbus-daemon setxkbmap xkbcomp sqlite3 "$editor"
e2e_begin
e2e_configure_editors
e2e_start_display
setxkbmap "$layout" || e2e_fail "setxkbmap $layout failed"

# A copy of the tool with a library of its own beside it, holding the tag.
mkdir "$E2E_DIR/bin"
cp "$tavix" "$E2E_DIR/bin/tavix"
cp "$(dirname "$tavix")/Tavix.mdb" "$E2E_DIR/bin/Tavix.mdb"
printf '%s' "$tag" >"$E2E_DIR/tag.txt"
sqlite3 "$E2E_DIR/bin/Tavix.mdb" \
    "INSERT INTO UserHTML (Name, TagText) VALUES ('long', CAST(readfile('$E2E_DIR/tag.txt') AS TEXT))"
e2e_start_tavix "$E2E_DIR/bin/tavix"

file="$E2E_DIR/$editor.txt"
e2e_open_editor "$editor" "$file"
# xdotool garbles what it types on a layout without Latin letters.
setxkbmap us
tavix_set_title "$EDITOR_TITLE"
setxkbmap "$layout"
keyboard_before=$(xkbcomp -xkb "$DISPLAY" - 2>/dev/null)
tavix_show_tab 1
# Paste by its button: a shortcut that xdotool types on a layout without
# Latin letters binds the letter for a moment, and a Qt program that reads
# the key after it was unbound again sees no shortcut at all.
tavix_click_user_tags 1320 2640
e2e_wait_quiet "$TAVIX_PID" >/dev/null
e2e_window_exists "Tag Error" && e2e_fail "$editor: the tool reported a delivery error"
[[ "$(xkbcomp -xkb "$DISPLAY" - 2>/dev/null)" == "$keyboard_before" ]] \
    || e2e_fail "$editor: the keyboard map differs after the delivery"

# The harness's own Ctrl+S and Ctrl+D need Latin letters.
setxkbmap us
e2e_read_editor "$editor" "$file" 0
expected=${tag//$'\r\n'/$'\n'}
compare_characters "$file" "$expected" || e2e_fail "the $kind tag arrived wrong in $editor on $layout"
echo "PASS: ${#expected} characters of $kind arrived exactly in $editor on $layout"
