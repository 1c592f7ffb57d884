#!/usr/bin/env bash
# Delivery into mousepad as a native Wayland client inside a headless sway:
# the program's Wayland backend finds it by its title, activates it and
# types; control+s then saves, and the saved file must hold the text.
#   deliver_wayland_mousepad.sh WAYLAND_DRIVER TAVIX
set -euo pipefail
source "$(dirname "$0")/sway_lib.sh"

E2E_DRIVER=$1
tavix=$2
e2e_require mousepad python3
e2e_begin
e2e_configure_editors
# Every keyboard sway configures starts with CapsLock on.
SWAY_EXTRA_CONFIG='input type:keyboard xkb_capslock enabled'
sway_start

start_tool "$tavix"
sway_seat_keyboard

printf '%s' '<h1></h1>' >"$E2E_DIR/h1.txt"
printf '%s' "$unicode_tag" >"$E2E_DIR/unicode.txt"

# One delivery into a fresh mousepad on an empty file (so saving needs no
# dialog), then its saved text compared with the expected one.
case_number=0
mousepad_case() {
    local what=$1 expected=$2
    shift 2
    case_number=$((case_number + 1))
    local file="$E2E_DIR/case$case_number.txt"
    local title="case$case_number.txt - Mousepad"
    user_file "$file"
    spawn_as_user env GDK_BACKEND=wayland mousepad "$file"
    local pid
    pid=$(e2e_last_pid)
    e2e_wait_for 20 "mousepad titled $title" has_title "$title"
    # Its app id may come a moment after its title.
    local deadline=$((SECONDS + 10))
    until [[ "$(app_of "$title")" == mousepad ]]; do
        ((SECONDS < deadline)) || e2e_fail "mousepad is not a native Wayland window: $(desktop_windows)"
        sleep 0.1
    done

    focus_tool
    local output
    output=$(driver deliver "$title" "$@")
    [[ "$output" =~ ^error=0\  ]] || e2e_fail "$what: driver said: $output"
    e2e_wait_for 10 "$what: the text to arrive" has_title "*$title"
    driver ctrl s || e2e_fail "$what: control+s could not be sent"
    e2e_wait_for 10 "$what: mousepad to save" has_title "$title"
    e2e_expect_file "$file" "$expected" "$what"
    e2e_log "ok: $what"
    kill -TERM "$pid" 2>/dev/null || true
    e2e_wait_for 10 "mousepad to close" eval "! has_title '$title'"
}

mousepad_case "H1" '<h1></h1>' --file "$E2E_DIR/h1.txt"
output_of html new_html_saved
mousepad_case "New HTML skeleton" "$html" --new-html
output_of unicode_saved as_saved "$unicode_tag"
for layout in us de ru; do
    sway_set_layout "$layout"
    mousepad_case "Unicode user tag, layout $layout, CapsLock on" "$unicode_saved" --file "$E2E_DIR/unicode.txt"
done
echo "PASS: Wayland delivery into mousepad"
