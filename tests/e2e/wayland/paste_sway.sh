#!/usr/bin/env bash
# Delivery by paste inside a headless sway, through the program's own
# window as a user drives it: Document Title typed, buttons clicked, Alt+P
# on "User Tags". geany (GTK) and kate (Qt) get each text by their own
# paste, foot (a terminal) by keys; each starts once with its default
# settings on a fresh home, and every case is saved and compared byte for
# byte. The user's clipboard (a text, then an image, set by wl-copy) must
# be back byte for byte after each delivery; a 99 x 99 table and a
# mebibyte-long tag go into kate whole. Stop, clicked in the tool's window
# while the table's paste into kate is under way, leaves the user's text,
# then image, on the clipboard and nothing of the table, there or in kate.
#   paste_sway.sh WAYLAND_DRIVER TAVIX
set -euo pipefail
source "$(dirname "$0")/sway_lib.sh"

E2E_DRIVER=$1
tavix=$2
e2e_require geany kate foot wtype wl-copy wl-paste sqlite3 python3 convert
e2e_begin
# Clicks move the seat's cursor onto the tool's window; windows that come
# and go under it (the progress) must not take the focus from the editor.
SWAY_EXTRA_CONFIG="focus_follows_mouse no"
sway_start

# The seat gets a pointer (sway's headless seat has none) and a keyboard,
# kept for the whole run as on a desktop.
spawn_as_user env -u QT_QPA_PLATFORM "$E2E_DRIVER" pointer
e2e_wait_for 10 "the seat's pointer" eval 'as_user swaymsg -t get_seats -r | grep -q "\"pointer\""'
sway_seat_keyboard
press() { as_user wtype "$@"; }

window_texts
start_tool "$tavix" "$(user_tag_sql Menu "$E2E_DIR/tag.txt")"

geany_file="$E2E_DIR/geany.html" kate_file="$E2E_DIR/kate.html" foot_file="$E2E_DIR/foot.txt"
start_targets "$geany_file" "$kate_file" "Tavix foot" "$foot_file"
geany_title=$(title_of geany)
kate_title=$(title_of kate)

# Where the tool's client area starts on the screen: below its menu bar,
# as on X11 (lib.sh's twips), in sway's layout coordinates.
read -r TAVIX_CLIENT_X TAVIX_CLIENT_Y < <(as_user swaymsg -t get_tree -r | python3 -c '
import json, sys
def walk(node):
    if node.get("app_id") == "tavix":
        r, w = node["rect"], node["window_rect"]
        print(r["x"] + w["x"], r["y"] + w["y"] + w["height"] - '"$((E2E_CLIENT_HEIGHT_TWIPS / E2E_TWIPS_PER_PIXEL))"')
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))')
e2e_click_pixel() {
    as_user swaymsg seat seat0 cursor set "$1" "$2" >/dev/null
    as_user swaymsg seat seat0 cursor press button1 >/dev/null
    as_user swaymsg seat seat0 cursor release button1 >/dev/null
}
tavix_fill() {
    local text=$1
    shift
    "$@"
    press -M ctrl a -m ctrl -k BackSpace
    [[ -z "$text" ]] || press "$text"
}

# Every change of the clipboard, as the formats it is offered in: ours
# carry the word to clipboard managers, the user's do not. Nothing of the
# contents is read, which would count as the editor's reading.
clip_log="$E2E_DIR/clipboard.log"
as_user sh -c "env -u QT_QPA_PLATFORM '$E2E_DRIVER' watch >'$clip_log'" &
E2E_PIDS+=($!)
e2e_wait_for 10 "the clipboard watch" test -s "$clip_log"
offers_made() { grep -c 'x-kde-passwordManagerHint' "$clip_log" || true; }

# A delivery by paste has ended once the clipboard has held one more offer
# of ours and is the user's again.
wait_pasted() {
    local offers=$1
    local deadline=$((SECONDS + 30))
    until (($(offers_made) >= offers)) && ! tail -n1 "$clip_log" | grep -q x-kde-passwordManagerHint; do
        ((SECONDS < deadline)) || e2e_fail "no offer made, or the clipboard not the user's again; windows: $(desktop_windows | cut -f3 | tr '\n' '|')"
        sleep 0.1
    done
}

# The user's clipboard, byte for byte and format by format.
clipboard_is() {
    local type=$1 file=$2
    as_user wl-paste -n -t "$type" >"$E2E_DIR/clip.out" 2>/dev/null && cmp -s "$E2E_DIR/clip.out" "$file"
}
expect_clipboard() {
    local type=$1 file=$2 what=$3
    clipboard_is "$type" "$file" || e2e_fail "$what: the clipboard's $type is not what the user had"
    e2e_log "ok: $what"
}

# What the user does for each case: by clicks here, in place of cases.sh's
# steps by keyboard.
step_h1() { tavix_show_tab 0; tavix_click_button 840 1260 675; }
step_new_html() { tavix_show_tab 0; tavix_click_button 5100 3060 1275; }
step_table() { tavix_build_table 3 3 Plan 0; }
step_user_tag() { tavix_show_tab 1; press -M alt p -m alt; }

# The user's clipboard holds a text, then (from the second editor on) an
# image; both come back after each delivery.
printf 'the user\x27s own — text\n' >"$E2E_DIR/user.txt"
convert -size 8x8 xc:red "$E2E_DIR/user.png"
[[ $(id -u) == 0 ]] && chown nobody:nogroup "$E2E_DIR/user.txt" "$E2E_DIR/user.png"

# The user copies the text or the image with wl-copy; clip_type and
# clip_file say what the clipboard must hold from then on.
user_copies() {
    if [[ $1 == text ]]; then
        as_user sh -c "wl-copy <'$E2E_DIR/user.txt'"
        clip_type="text/plain;charset=utf-8" clip_file=$E2E_DIR/user.txt
    else
        as_user sh -c "wl-copy -t image/png <'$E2E_DIR/user.png'"
        clip_type=image/png clip_file=$E2E_DIR/user.png
    fi
    e2e_wait_for 10 "the user's clipboard" clipboard_is "$clip_type" "$clip_file"
}

started=$SECONDS
offers=$(offers_made)
for editor in geany kate foot; do
    case $editor in
    geany) title=$geany_title file=$geany_file ;;
    kate) title=$kate_title file=$kate_file ;;
    foot) title="Tavix foot" file=$foot_file ;;
    esac
    if [[ $editor == geany ]]; then user_copies text; else user_copies image; fi
    focus_tool
    tavix_set_title "$title"
    press -k Escape # the completion list
    for step in "${WINDOW_CASES[@]}"; do
        expected=$E2E_DIR/$(window_case_file "$step")
        what="$step into $editor"
        if [[ $editor == foot ]]; then
            user_file "$file"
        else
            # All selected, for the paste to replace: the title stays
            # the one typed into Document Title (no mark of a change).
            focus_title "$title"
            press -M ctrl a -m ctrl
        fi
        focus_tool
        "step_$step"
        if [[ $editor != foot ]]; then
            offers=$((offers + 1))
            wait_pasted "$offers"
        fi
        [[ $editor == foot ]] || driver ctrl s
        saved_by "$editor" "$expected" >"$E2E_DIR/expected.txt"
        expect_bytes "$file" "$E2E_DIR/expected.txt" "$what"
        expect_clipboard "$clip_type" "$clip_file" "the clipboard after $what"
    done
done
e2e_log "the window's cases took $((SECONDS - started)) s"

# Long texts into kate whole, through the backend as the program calls it.
driver print --table 99x99 | saved >"$E2E_DIR/t99.txt"
# A mebibyte of the user tag, numbered line by line, whole lines only.
python3 - "$E2E_DIR/tag.txt" "$E2E_DIR/mib.txt" <<'PY'
import sys
tag = open(sys.argv[1], encoding="utf-8").read()
out, size, n = [], 0, 0
while size < 1 << 20:
    n += 1
    piece = "<!-- %d -->\n%s\n" % (n, tag)
    out.append(piece)
    size += len(piece.encode())
open(sys.argv[2], "w", encoding="utf-8").write("".join(out))
PY
kate_title=$(title_of kate)
for text in t99 mib; do
    focus_title "$kate_title"
    press -M ctrl a -m ctrl
    output=$(driver deliver "$kate_title" --file "$E2E_DIR/$text.txt")
    expect_result "$output" '^error=0 typed=[0-9]+ stopped=0 ' "$text into kate"
    driver ctrl s
    expect_bytes "$kate_file" "$E2E_DIR/$text.txt" "$text ($(wc -c <"$E2E_DIR/$text.txt") bytes) into kate"
done

# Stop in the tool's window while the 99 x 99 table's paste into kate is
# under way. kate is held (SIGSTOP) from before the click on Build, so the
# delivery offers the table, presses the chord and waits for kate's
# reading when Stop is clicked (a reading that has begun ends within
# milliseconds, long before a user could click). Then the user's
# clipboard must be the user's again, byte for byte and in the user's
# format alone; kate, let go, takes the chord it got meanwhile: from the
# user's clipboard or from none, never the table.
kate_pid=$(as_user swaymsg -t get_tree -r | python3 -c '
import json, sys
def walk(node):
    if node.get("name") == sys.argv[1] and node.get("pid"):
        print(node["pid"])
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$kate_title")
[[ -n "$kate_pid" ]] || e2e_fail "no pid for kate's window"
# The Stop button: at the right end of the progress row, which shows over
# the bottom of the tool's client area (6690 x 4080 twips).
stop_x=$((TAVIX_CLIENT_X + 6690 / E2E_TWIPS_PER_PIXEL - 45))
stop_y=$((TAVIX_CLIENT_Y + E2E_CLIENT_HEIGHT_TWIPS / E2E_TWIPS_PER_PIXEL - 20))
formats_of() { tr ' ' '\n' <<<"$1" | grep . | sort | tr '\n' ' '; }
formats_now() { formats_of "$(tail -n1 "$clip_log")"; }
stop_area() { as_user grim -g "$((stop_x - 20)),$((stop_y - 8)) 40x16" -t ppm -; }
# kate as the delivery left it, saved: MARK typed at its end once it runs
# again comes after everything it was sent before.
kate_saved_with_mark() {
    focus_title "$(title_of kate)"
    press "END"
    driver ctrl s
    e2e_wait_for 30 "kate to take its keys and save" eval '[[ "$(sed -z "s/\n\$//" "$kate_file")" == *END ]]'
    sed -z 's/\n$//;s/END$//' "$kate_file"
}
for clip in text image; do
    formats_before=$(tail -n1 "$clip_log")
    user_copies "$clip"
    e2e_wait_for 10 "the clipboard watch to see the user's copy" eval '[[ "$(tail -n1 "$clip_log")" != "$formats_before" ]]'
    user_formats=$(tail -n1 "$clip_log")
    focus_title "$(title_of kate)"
    press -M ctrl a -m ctrl -k Delete
    [[ -z "$(kate_saved_with_mark)" ]] || e2e_fail "kate kept text before the Stop case"
    press -M ctrl a -m ctrl -k Delete
    kate_title=$(title_of kate)
    focus_tool
    tavix_show_tab 0
    tavix_set_title "$kate_title"
    press -k Escape # the completion list
    # The table builder's fields as tavix_build_table fills them.
    tavix_show_tab 2
    tavix_fill 99 tavix_click_on_tab 780 2040 855 285
    tavix_fill 99 tavix_click_on_tab 780 2400 855 285
    tavix_fill "" tavix_click_on_tab 780 2760 1695 285
    # The tool's window as it looks while the delivery waits, kate in
    # front: without the progress row.
    focus_title "$kate_title"
    e2e_wait_for 10 "kate in front" eval '[[ "$(focused_title)" == "$kate_title" ]]'
    stop_area >"$E2E_DIR/stop-before.ppm"
    ended=$(e2e_deliveries_ended)
    chords=$(grep -c '^tavix: at [0-9.]* chord pressed$' "$E2E_DIR/processes.log" || true)
    kill -STOP "$kate_pid"
    tavix_click_on_tab 1740 2280 675 375 # Build
    e2e_wait_for 20 "the chord pressed" eval '(( $(grep -c "^tavix: at [0-9.]* chord pressed\$" "$E2E_DIR/processes.log") > chords ))'
    e2e_wait_for 20 "the progress row" eval '! stop_area | cmp -s - "$E2E_DIR/stop-before.ppm"'
    e2e_click_pixel "$stop_x" "$stop_y"
    e2e_wait_for 20 "the delivery to end" eval '(( $(e2e_deliveries_ended) > ended ))'
    last=$(grep '^tavix: delivery \(done\|stopped\|failed\) after' "$E2E_DIR/processes.log" | tail -n1)
    kill -CONT "$kate_pid"
    [[ $last == "tavix: delivery stopped after"* ]] || e2e_fail "Stop during kate's paste: the delivery ended as: $last"
    expect_clipboard "$clip_type" "$clip_file" "the clipboard ($clip) after Stop during the table's paste"
    e2e_wait_for 10 "the clipboard offered in the user's formats alone ($user_formats), not as $(tail -n1 "$clip_log")" \
        eval '[[ "$(formats_now)" == "$(formats_of "$user_formats")" ]]'
    after=$(kate_saved_with_mark)
    if [[ $clip == text ]]; then
        [[ -z "$after" || "$after" == "$(cat "$E2E_DIR/user.txt")" ]] ||
            e2e_fail "kate pasted after Stop $(wc -c <<<"$after") bytes, neither nothing nor the user's text: ${after:0:80}"
    else
        [[ -z "$after" ]] || e2e_fail "kate pasted after Stop, with an image on the clipboard: ${after:0:80}"
    fi
    e2e_log "ok: Stop during the table's paste into kate, the user's $clip on the clipboard"
done
echo "PASS: every text arrived whole by paste into geany and kate and by keys into foot; the clipboard came back, after Stop too"
