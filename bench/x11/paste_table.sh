#!/usr/bin/env bash
# The 99 x 99 table (60,000 characters) by paste, per editor, every run
# starting as the user would: the tool's window in front, the editor behind
# it, the editor's text all selected.
#   tool paste   the tool, from the click on Build coming up until the
#                editor has read the last character (the tool's trace,
#                TAVIX_DEBUG_DELIVERY=1), and until the user's clipboard is
#                back;
#   other paste  the same text put on the clipboard beforehand by another
#                program (paste_probe activate), which then does what the
#                user does to paste it: activates the editor, waits until
#                the window manager has, and presses the same chord
#                (Control+V); from its request to activate until the
#                editor has read the last character: the editor's own
#                limit, like for like;
#   in front     the same chord into the editor already in front, from the
#                moment V goes down (paste_probe serve): the editor's
#                reading alone;
#   tool keys    the tool typing it (the window kind set to keys in
#                Tavix.mdb), from the click until the tool goes quiet.
# Prints the median of BENCH_RUNS (5) runs, the ratio other paste / tool
# paste (1.0: as fast as a plain paste) and keys / paste. Asserts nothing.
#   paste_table.sh path/to/tavix path/to/paste_probe [editor...]   (gedit kate geany)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/e2e/lib.sh"

tavix=$1
probe=$2
shift 2
editors=("$@")
((${#editors[@]})) || editors=(gedit kate geany)
runs=${BENCH_RUNS:-5}
# Typing it takes far longer, and varies less.
key_runs=${BENCH_KEY_RUNS:-3}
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

# The tool's paste is timed by paste_probe from the click on Build coming
# up, as the server tells it to every client, to the editor's reading of
# the last character, which the tool writes to its log. Prints the seconds
# to the last character read and until the user's clipboard is back.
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

# The other program's paste, from the tool's window in front as for the
# tool's run (what the other program's copy starts from).
other_paste_run() {
    local out asked ended
    e2e_activate "$TAVIX_WID"
    coproc SERVE { "$probe" activate "$E2E_DIR/table.txt" "$EDITOR_WID"; }
    exec {out}<&"${SERVE[0]}"
    read -r _ <&"$out"
    read -r asked ended <&"$out"
    exec {out}<&-
    seconds "$asked" "$ended"
}

# The same chord into the editor in front, from V going down.
in_front_paste_run() {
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

declare -A tool back other front keys
for way in paste keys; do
    e2e_start_tavix "$E2E_DIR/$way/tavix"
    for editor in "${editors[@]}"; do
        start_editor "$editor" "$E2E_DIR/page.html"
        prepare_table
        if [[ $way == paste ]]; then
            # Taken in turns, so that a slower stretch of the machine's
            # falls on every way alike.
            times=() backs=() others=() fronts=()
            for ((i = 0; i < runs; i++)); do
                e2e_activate "$TAVIX_WID"
                read -r read_time back_time < <(tool_paste_run)
                times+=("$read_time")
                backs+=("$back_time")
                clear_editor
                others+=("$(other_paste_run)")
                clear_editor
                fronts+=("$(in_front_paste_run)")
                clear_editor
            done
            tool[$editor]=$(printf '%s\n' "${times[@]}" | median)
            back[$editor]=$(printf '%s\n' "${backs[@]}" | median)
            other[$editor]=$(printf '%s\n' "${others[@]}" | median)
            front[$editor]=$(printf '%s\n' "${fronts[@]}" | median)
            e2e_log "$editor: tool paste ${times[*]} (clipboard back: ${backs[*]}); other paste ${others[*]}; in front ${fronts[*]}"
        else
            times=()
            for ((i = 0; i < key_runs; i++)); do
                e2e_activate "$TAVIX_WID"
                times+=("$(tool_keys_run)")
                clear_editor
            done
            keys[$editor]=$(printf '%s\n' "${times[@]}" | median)
            e2e_log "$editor: tool keys ${times[*]}"
        fi
        # Its text is of no use: no question about saving it.
        kill -KILL "$EDITOR_PID" 2>/dev/null || true
        e2e_wait_for 10 "$editor to end" e2e_gone "$EDITOR_PID"
    done
    kill -TERM "$TAVIX_PID"
    e2e_wait_for 10 "the tool to quit" e2e_gone "$TAVIX_PID"
done

printf '\n99 x 99 table (%d bytes), median of %d runs (keys: %d), seconds until the editor has read the last character\n' \
    "$(stat -c %s "$E2E_DIR/table.txt")" "$runs" "$key_runs"
printf '%-8s %10s %11s %7s %9s %9s %10s %10s\n' editor "tool paste" "other paste" ratio "in front" "user's" "tool keys" keys/paste
for editor in "${editors[@]}"; do
    printf '%-8s %10s %11s %7s %9s %9s %10s %10s\n' "$editor" "${tool[$editor]}" "${other[$editor]}" \
        "$(awk -v o="${other[$editor]}" -v t="${tool[$editor]}" 'BEGIN { printf "%.2f", o / t }')" "${front[$editor]}" \
        "${back[$editor]}" "${keys[$editor]}" "$(awk -v k="${keys[$editor]}" -v t="${tool[$editor]}" 'BEGIN { printf "%.1f", k / t }')"
done
printf 'ratio: other paste / tool paste; in front: the chord into the editor already in front; user'"'"'s: the tool until the user'"'"'s clipboard is back\n'
