#!/usr/bin/env bash
# One click on Paste delivers the user tag once, and without a pause, on a
# keyboard whose only layout (ru) has no Latin letters, into mousepad with
# its default settings, after Document Title was typed by xdotool, which
# lends a spare key for every character the layout lacks (so the map
# changes twice per character while the tool watches). As a user would who
# saw the title come out garbled: typed once on ru, again on us, and the
# layout set back to ru before the click.
# Checked: the tag arrived exactly once, the tool told of exactly one
# delivery, and no key of it waited more than 0.5 s after the editor took
# the focus or after the key before (the X server's own times of the raw
# input events and of the focus, as key_times prints them). How long the
# window manager and the editor take to move the focus is theirs, and grows
# with the machine's load: it is printed, not checked.
# Usage: one_click_ru.sh path/to/tavix path/to/key_times
source "$(dirname "$0")/lib.sh"

tavix=$1
key_times=$2
readonly TAG='abc!@#xyz'
readonly LONGEST_SILENCE_MS=500

e2e_require Xvfb openbox xdotool xprop xwininfo xdpyinfo dbus-daemon setxkbmap sqlite3 mousepad
e2e_begin
e2e_start_display
setxkbmap ru || e2e_fail "setxkbmap ru failed"

# A copy of the tool with a library of its own beside it, holding the tag.
mkdir "$E2E_DIR/bin"
cp "$tavix" "$(dirname "$tavix")/tavix-keyboardguard" "$(dirname "$tavix")/Tavix.mdb" "$E2E_DIR/bin/"
sqlite3 "$E2E_DIR/bin/Tavix.mdb" "INSERT INTO UserHTML (Name, TagText) VALUES ('symbols', '$TAG')"
e2e_start_tavix "$E2E_DIR/bin/tavix"

# Mousepad shows the whole path in its title: a short one keeps the typing
# short.
file="$E2E_RUNTIME_DIR/m.txt"
e2e_launch_editor mousepad "$file"
EDITOR_TITLE="$file - Mousepad" # the default title holds the whole path
EDITOR_WID=$(e2e_wait_window "$EDITOR_TITLE")
e2e_park_window "$EDITOR_WID"
e2e_activate "$EDITOR_WID"

tavix_set_title "$EDITOR_TITLE"
setxkbmap us
tavix_set_title "$EDITOR_TITLE"
setxkbmap ru
tavix_show_tab 1

times="$E2E_DIR/key-times.txt"
"$key_times" "$EDITOR_WID" >"$times" 2>>"$E2E_DIR/processes.log" &
E2E_PIDS+=("$!")
e2e_wait_for 10 "key_times to listen" grep -qx ready "$times"
tavix_click_user_tags 1320 2640
e2e_wait_quiet "$TAVIX_PID" >/dev/null
e2e_window_exists "Tag Error" && e2e_fail "the tool reported a delivery error"
kill "$(e2e_last_pid)"

deliveries=$(grep -c '^tavix: delivery done after' "$E2E_DIR/processes.log" || true)
# After the click's release: when the editor last took the focus before the
# first key, every key press from then on, and the longest wait for one. A
# key before the focus came would have gone elsewhere.
silences=$(awk '$2 == "button" && !keys { clicked = $1; next }
    clicked && !keys && $2 == "focus" { focused = $1; last = $1; next }
    clicked && $2 == "key" { if (!focused) early++; keys++; if ($1 - last > longest) longest = $1 - last; last = $1 }
    END { printf "%d %d %d %d", keys, early, longest, focused ? focused - clicked : -1 }' "$times")
read -r keys early longest activation <<<"$silences"
e2e_log "$deliveries delivery(ies); the editor took the focus ${activation} ms after the click;" \
    "then $keys key presses, the longest wait ${longest} ms"

setxkbmap us # the harness's own Ctrl+S needs an s
e2e_read_editor mousepad "$file" 0
e2e_expect_file "$file" "$TAG" "the tag did not arrive exactly once"
((deliveries == 1)) || e2e_fail "one click made $deliveries deliveries"
((activation >= 0)) || e2e_fail "the editor never took the focus after the click (key times: $(tr '\n' ' ' <"$times"))"
((early == 0)) || e2e_fail "$early key(s) went out before the editor had the focus"
((longest <= LONGEST_SILENCE_MS)) || e2e_fail "a key of the tag waited ${longest} ms (key times: $(tr '\n' ' ' <"$times"))"
echo "PASS: one click, one delivery of the tag; the longest wait for a key was ${longest} ms after the editor took the focus (${activation} ms after the click)"
