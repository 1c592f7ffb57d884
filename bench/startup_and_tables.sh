#!/usr/bin/env bash
# Prints, for mousepad, featherpad and xterm (cat), how long each takes from
# start to its window being shown, and how fast the 10 x 10 and 99 x 99
# tables of the table builder arrive in it through the tool, next to
# `xdotool type` (default delay) typing the same text in the same run.
# A figure-printing program, not a test: it asserts nothing.
#
# Usage: bench/startup_and_tables.sh [path/to/tavix [path/to/typing_probe]]
#   BENCH_RUNS=5        start-up runs per editor (the median is printed)
#   BENCH_ARRIVAL_RUNS=3  runs of the click-to-arrival comparison (median)
#   BENCH_ARRIVAL_EDITORS="mousepad featherpad xterm"  editors for it
#   BENCH_EDITORS="mousepad featherpad xterm"  the editors to measure
#   BENCH_XDOTOOL_BIG=1 also let xdotool type the 99 x 99 table (about
#                       twenty minutes per editor at its 12 ms per key)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/e2e/lib.sh"

tavix=${1:-$here/../build/src/tavix}
probe=${2:-$(dirname "$tavix")/../bench/x11/typing_probe}
runs=${BENCH_RUNS:-5}
arrival_runs=${BENCH_ARRIVAL_RUNS:-3}
read -r -a editors <<<"${BENCH_EDITORS:-mousepad featherpad xterm}"

e2e_require Xvfb openbox xdotool xprop xwininfo xdpyinfo dbus-daemon "${editors[@]}"
e2e_begin
e2e_configure_editors
e2e_start_display
openbox_pid=$(e2e_last_pid)
e2e_start_tavix "$tavix"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { print b - a }'; }
per_second() { awk -v n="$1" -v t="$2" 'BEGIN { printf "%.0f", n / t }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Waits until openbox and the given processes have used no CPU for half a
# second. A Qt editor stamps _NET_WM_USER_TIME on its window for every key,
# and openbox works through those notices long after a large text has
# arrived: until it has, it maps no new window and its CPU use would count
# against whichever run comes next.
settle() {
    local before after deadline=$((SECONDS + 600))
    before=$(cpu_ticks "$openbox_pid" "$@")
    while ((SECONDS < deadline)); do
        sleep 0.5
        after=$(cpu_ticks "$openbox_pid" "$@")
        [[ $after == "$before" ]] && return
        before=$after
    done
}

# User plus system CPU ticks of the processes, together.
cpu_ticks() {
    local pid stats=()
    for pid in "$@"; do stats+=("/proc/$pid/stat"); done
    cat "${stats[@]}" 2>/dev/null | awk '{ s += $14 + $15 } END { print s + 0 }' || true
}

# Like `xdotool search --sync`, but polling every 20 ms rather than 500.
wait_shown() {
    local pattern
    pattern=$(e2e_title_pattern "$1")
    until xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1; do sleep 0.02; done
}

start_seconds() {
    local editor=$1 start
    start=$(now)
    e2e_launch_editor "$editor" "$E2E_DIR/start.txt"
    wait_shown "$EDITOR_TITLE"
    elapsed "$start" "$(now)"
    e2e_close_editor
}

# The table builder's text for rows x columns, no caption, no border, as
# the editor holds it (CR typed as Enter).
table_text() {
    local rows=$1 columns=$2 row cells=""
    for ((c = 0; c < columns; c++)); do cells+=$'<td></td>\n'; done
    row=$'<tr>\n'"$cells"$'</tr>\n'
    local text=$'<table>\n'
    for ((r = 0; r < rows; r++)); do text+=$row; done
    printf '%s' "$text"$'</table>\n'
}

# A failed delivery leaves the tool's error box up; it would keep the focus.
dismiss_error_box() {
    e2e_window_exists "Tag Error" || return 0
    echo "(the tool reported an error while typing into $EDITOR_TITLE)"
    e2e_activate "$(e2e_wait_window "Tag Error")"
    xdotool key Return
    sleep 0.5
}

# Delivers the table with the tool (sender "tool") or xdotool, then prints
# characters per second up to the last key sent and whether it arrived
# exactly.
deliver_rate() {
    local editor=$1 sender=$2 size=$3 expected=$4
    local file="$E2E_DIR/table.txt" start finish arrived
    settle
    e2e_open_editor "$editor" "$file"
    if [[ $sender == tool ]]; then
        tavix_set_title "$EDITOR_TITLE"
        tavix_show_tab 2
        tavix_fill "$size" tavix_click_on_tab 780 2040 855 285
        tavix_fill "$size" tavix_click_on_tab 780 2400 855 285
        tavix_fill "" tavix_click_on_tab 780 2760 1695 285
        start=$(now)
        tavix_click_on_tab 1740 2280 675 375 # Build
        finish=$(e2e_wait_quiet "$TAVIX_PID" 3600)
        dismiss_error_box
    else
        e2e_activate "$EDITOR_WID"
        start=$(now)
        # xdotool types a newline as Linefeed, which editors ignore; CR is Return.
        xdotool type -- "${expected//$'\n'/$'\r'}"
        finish=$(now)
    fi
    e2e_read_editor "$editor" "$file" 1
    [[ $editor == xterm ]] || e2e_close_editor
    cmp -s "$file" <(printf '%s' "$expected") && arrived=yes || arrived=no
    printf '%-10s %-8s %2sx%-2s %6d chars %7s chars/s  exact: %s\n' "$editor" "$sender" "$size" "$size" \
        "${#expected}" "$(per_second "${#expected}" "$(elapsed "$start" "$finish")")" "$arrived"
}

# Empties the open GUI editor and its file, for the next arrival run.
empty_editor() {
    local file=$1
    e2e_activate "$EDITOR_WID"
    xdotool key ctrl+a Delete ctrl+s
    e2e_wait_for 20 "the editor to save an empty file" test ! -s "$file"
}

# The 99 x 99 table from the click on Build (or the start of a bare XTest
# burst of the same text, the editor's own limit) until the editor holds
# all of it: xterm's cat has written it, or the editor has saved it with
# ctrl+s, pressed once the tool's "Typing" window has gone (the editor
# handles it after every key before it). The probe does the waiting, for
# both alike: a shell loop forking stat every few milliseconds would take
# a share of the CPU from the tool while it types, but not from the burst,
# which the probe has sent in full before the loop begins. A GUI editor
# stays open from run to run (featherpad started again after a large text
# has been seen to keep its new window unmapped); xterm starts afresh.
arrival_seconds() {
    local editor=$1 sender=$2 expected=$3
    local file="$E2E_DIR/arrival.txt" start finish
    if [[ $editor == xterm ]]; then
        e2e_open_editor xterm "$file"
    else
        settle "$EDITOR_PID"
        empty_editor "$file"
        settle "$EDITOR_PID"
    fi
    if [[ $sender == tool ]]; then
        tavix_set_title "$EDITOR_TITLE"
        tavix_show_tab 2
        tavix_fill 99 tavix_click_on_tab 780 2040 855 285
        tavix_fill 99 tavix_click_on_tab 780 2400 855 285
        tavix_fill "" tavix_click_on_tab 780 2760 1695 285
        start=$(now)
        tavix_click_on_tab 1740 2280 675 375 # Build
        [[ $editor == xterm ]] || "$probe" --wait-typed
    else
        printf '%s' "${expected//$'\n'/$'\r'}" >"$E2E_DIR/burst.txt"
        e2e_activate "$EDITOR_WID"
        start=$(now)
        "$probe" --burst-file "$E2E_DIR/burst.txt"
    fi
    [[ $editor == xterm ]] || xdotool key ctrl+s
    "$probe" --wait-size "$file:${#expected}" || true
    finish=$(now)
    [[ $editor != xterm ]] || e2e_read_editor xterm "$file" 1
    cmp -s "$file" <(printf '%s' "$expected") || echo "($sender: the text in $editor was not exact)" >&2
    elapsed "$start" "$finish"
}

echo "== start to main window shown (median of $runs runs)"
for editor in "${editors[@]}"; do
    times=()
    for ((run = 0; run < runs; run++)); do times+=("$(start_seconds "$editor")"); done
    printf '%-10s %6.0f ms\n' "$editor" "$(awk -v s="$(median "${times[@]}")" 'BEGIN { print s * 1000 }')"
done

echo "== tables delivered (rate up to the last key sent)"
# (the x keeps the final newline from being stripped)
small=$(table_text 10 10; echo x) && small=${small%x}
big=$(table_text 99 99; echo x) && big=${big%x}
for editor in "${editors[@]}"; do
    deliver_rate "$editor" tool 10 "$small"
    deliver_rate "$editor" xdotool 10 "$small"
    deliver_rate "$editor" tool 99 "$big"
    if [[ "${BENCH_XDOTOOL_BIG:-0}" == 1 ]]; then
        deliver_rate "$editor" xdotool 99 "$big"
    fi
done

echo "== 99 x 99 table, from the click to the last character in the editor, against a bare XTest burst (median of $arrival_runs runs)"
printf '%-10s %12s %12s %6s\n' editor "tool chars/s" "burst ch/s" ratio
read -r -a arrival_editors <<<"${BENCH_ARRIVAL_EDITORS:-${editors[*]}}"
for editor in "${arrival_editors[@]}"; do
    tool_times=() burst_times=()
    settle
    [[ $editor == xterm ]] || e2e_open_editor "$editor" "$E2E_DIR/arrival.txt"
    for ((run = 0; run < arrival_runs; run++)); do
        tool_times+=("$(arrival_seconds "$editor" tool "$big")")
        burst_times+=("$(arrival_seconds "$editor" burst "$big")")
    done
    [[ $editor == xterm ]] || e2e_close_editor
    tool_seconds=$(median "${tool_times[@]}")
    burst_seconds=$(median "${burst_times[@]}")
    printf '%-10s %12s %12s %6.2f\n' "$editor" "$(per_second "${#big}" "$tool_seconds")" \
        "$(per_second "${#big}" "$burst_seconds")" "$(awk -v t="$tool_seconds" -v b="$burst_seconds" 'BEGIN { print b / t }')"
done
