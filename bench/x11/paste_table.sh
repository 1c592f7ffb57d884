#!/usr/bin/env bash
# The 99 x 99 table (60,000 characters) by paste, per editor: the tool from
# the click on Build until the editor has read the last character (and
# until the user's clipboard is back), against the same text put on the
# clipboard by another program (paste_probe serve) and pasted with the same
# chord (Control+V) from the moment V goes down until the editor has read
# it; and the tool by keys (the window kind set to keys in Tavix.mdb), from
# the start of the click until the tool goes quiet. Prints the median of
# BENCH_RUNS (3) runs and the ratio other program / tool (1.0: as fast as a
# plain paste). Asserts nothing.
#   paste_table.sh path/to/tavix path/to/paste_probe [editor...]   (gedit kate geany)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/e2e/lib.sh"

tavix=$1
probe=$2
shift 2
editors=("$@")
((${#editors[@]})) || editors=(gedit kate geany)
runs=${BENCH_RUNS:-3}
export LC_ALL=C.UTF-8 E2E_QUIET_SECONDS=1

e2e_require Xvfb openbox xdotool xprop xwininfo xdpyinfo dbus-daemon sqlite3 "${editors[@]}"
e2e_begin
e2e_start_display

table=$(printf '<table>\n'; for ((r = 0; r < 99; r++)); do
    printf '<tr>\n'
    for ((c = 0; c < 99; c++)); do printf '<td></td>\n'; done
    printf '</tr>\n'
done; printf '</table>\nx')
printf '%s' "${table%x}" >"$E2E_DIR/table.txt"

# Two copies of the tool: one with the defaults (paste), one told to type.
for way in paste keys; do
    mkdir -p "$E2E_DIR/$way"
    cp "$tavix" "$E2E_DIR/$way/tavix"
    cp "$(dirname "$tavix")/Tavix.mdb" "$E2E_DIR/$way/Tavix.mdb"
done
sqlite3 "$E2E_DIR/keys/Tavix.mdb" "CREATE TABLE IF NOT EXISTS DeliveryWays (WindowKind TEXT PRIMARY KEY, Way TEXT)"
for kind in Gedit kate Geany; do
    sqlite3 "$E2E_DIR/keys/Tavix.mdb" "INSERT INTO DeliveryWays (WindowKind, Way) VALUES ('$kind', 'keys')"
done

now() { date +%s.%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }

start_editor() {
    local editor=$1 file=$2
    : >"$file"
    e2e_spawn "$editor" "$file"
    EDITOR_PID=$(e2e_last_pid)
    local deadline=$((SECONDS + 30))
    until EDITOR_WID=$(xdotool search --onlyvisible --name 'page\.html' 2>/dev/null | head -n 1) && [[ -n "$EDITOR_WID" ]]; do
        ((SECONDS < deadline)) || e2e_fail "no $editor window within 30s"
        sleep 0.1
    done
    EDITOR_TITLE=$(xdotool getwindowname "$EDITOR_WID")
    e2e_park_window "$EDITOR_WID"
    e2e_activate "$EDITOR_WID"
    sleep 1
}

clear_editor() {
    e2e_activate "$EDITOR_WID"
    xdotool key ctrl+a Delete
    # xdotool's mousemove --sync waits for a move: the next click on Build
    # must start elsewhere.
    xdotool mousemove 5 1000
    sleep 0.5
}

# The table builder's fields, once; afterwards each run is one click.
prepare_table() {
    tavix_show_tab 0
    tavix_set_title "page.html"
    # The list of matching titles would take the click meant for the tab.
    xdotool key Escape
    sleep 0.2
    tavix_show_tab 2
    tavix_fill 99 tavix_click_on_tab 780 2040 855 285
    tavix_fill 99 tavix_click_on_tab 780 2400 855 285
}
click_build() { tavix_click_on_tab 1740 2280 675 375; }

# Both pastes are timed the same way, by paste_probe: from the input that
# sets them off (the click on Build coming up; V going down) as the server
# tells it to every client, to the editor's reading of the last character
# (the tool writes when that was to its log: TAVIX_DEBUG_DELIVERY=1).
# Prints the seconds to the last character read, and for the tool also
# until the user's clipboard is back.
tool_paste_run() {
    local out click back read_end
    # Bash forgets a coproc's descriptors once it ends: ours is a copy.
    coproc WATCH { "$probe" watch; }
    exec {out}<&"${WATCH[0]}"
    read -r _ <&"$out"
    click_build
    read -r click back <&"$out"
    exec {out}<&-
    e2e_wait_quiet "$TAVIX_PID" >/dev/null
    read_end=$(sed -n 's/^tavix: at \([0-9.]*\) read to its end$/\1/p' "$E2E_DIR/processes.log" | tail -n 1)
    printf '%s %s\n' "$(seconds "$click" "$read_end")" "$(seconds "$click" "$back")"
}

other_paste_run() {
    local out pressed ended
    coproc SERVE { "$probe" serve "$E2E_DIR/table.txt"; }
    exec {out}<&"${SERVE[0]}"
    read -r _ <&"$out"
    e2e_activate "$EDITOR_WID"
    xdotool key ctrl+v
    read -r pressed ended <&"$out"
    exec {out}<&-
    seconds "$pressed" "$ended"
}

# Seconds from the click until the tool went quiet after its last key.
tool_keys_run() {
    local started ended
    started=$(now)
    click_build
    ended=$(e2e_wait_quiet "$TAVIX_PID" 600)
    seconds "$started" "$ended"
}

declare -A tool back other keys
for way in paste keys; do
    e2e_start_tavix "$E2E_DIR/$way/tavix"
    for editor in "${editors[@]}"; do
        start_editor "$editor" "$E2E_DIR/page.html"
        prepare_table
        times=() backs=()
        for ((i = 0; i < runs; i++)); do
            if [[ $way == paste ]]; then
                read -r read_time back_time < <(tool_paste_run)
                times+=("$read_time")
                backs+=("$back_time")
            else
                times+=("$(tool_keys_run)")
            fi
            clear_editor
        done
        if [[ $way == paste ]]; then
            tool[$editor]=$(printf '%s\n' "${times[@]}" | median)
            back[$editor]=$(printf '%s\n' "${backs[@]}" | median)
            e2e_log "$editor (tool paste): ${times[*]} (clipboard back: ${backs[*]})"
            times=()
            for ((i = 0; i < runs; i++)); do
                times+=("$(other_paste_run)")
                clear_editor
            done
            other[$editor]=$(printf '%s\n' "${times[@]}" | median)
        else
            keys[$editor]=$(printf '%s\n' "${times[@]}" | median)
        fi
        e2e_log "$editor ($way): ${times[*]}"
        # Its text is of no use: no question about saving it.
        kill -KILL "$EDITOR_PID" 2>/dev/null || true
        e2e_wait_for 10 "$editor to end" e2e_gone "$EDITOR_PID"
    done
    kill -TERM "$TAVIX_PID"
    e2e_wait_for 10 "the tool to quit" e2e_gone "$TAVIX_PID"
done

printf '\n99 x 99 table (%d bytes), median of %d runs, seconds from the input to the last character read\n' \
    "$(stat -c %s "$E2E_DIR/table.txt")" "$runs"
printf '%-10s %10s %12s %8s %12s %10s %12s\n' editor "tool paste" "other paste" ratio "user's back" "tool keys" "keys/paste"
for editor in "${editors[@]}"; do
    printf '%-10s %10s %12s %8s %12s %10s %12s\n' "$editor" "${tool[$editor]}" "${other[$editor]}" \
        "$(awk -v o="${other[$editor]}" -v t="${tool[$editor]}" 'BEGIN { printf "%.2f", o / t }')" "${back[$editor]}" \
        "${keys[$editor]}" "$(awk -v k="${keys[$editor]}" -v t="${tool[$editor]}" 'BEGIN { printf "%.1f", k / t }')"
done
