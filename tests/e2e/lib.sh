# Helpers for driving the real tavix binary as a user would: a private X
# server with a window manager, real editors, mouse clicks at the controls'
# places, and the editors' saved text read back. Sourced by the end-to-end
# tests, the demo and the benchmark; needs bash.

set -Eeuo pipefail

# A command that fails outside a condition ends the run; say which, since
# xdotool and friends often fail without a word.
trap 'echo "FAIL: \"$BASH_COMMAND\" failed (status $?) at ${BASH_SOURCE[0]##*/}:$LINENO" >&2' ERR

# Every process we start, killed in reverse order on exit.
E2E_PIDS=()
E2E_DIR=""
E2E_RUNTIME_DIR=""
# More folders of the run, outside E2E_DIR (sockets want short paths).
E2E_EXTRA_DIRS=()

# Client area of the main window and the tab control's place in it, in
# twips; the X server runs at 96 DPI, so 15 twips make one pixel.
readonly E2E_TWIPS_PER_PIXEL=15
readonly E2E_CLIENT_HEIGHT_TWIPS=4080
readonly E2E_TAB_LEFT_TWIPS=60
readonly E2E_TAB_TOP_TWIPS=480
readonly E2E_BUTTON_HEIGHT_TWIPS=375
# Centres of the tabs "Tags", "User Tags" and "Table" on the tab strip, in
# pixels from the tab control's top-left (Liberation Sans Narrow at 8 points).
readonly E2E_TAB_STRIP_X=(21 76 131)
readonly E2E_TAB_STRIP_Y=11

e2e_log() { echo "-- $*" >&2; }
e2e_fail() {
    echo "FAIL: $*" >&2
    e2e_report_failure
    exit 1
}

# What a failed run leaves in the log, so that the log alone explains it:
# the programs' own output (the tool runs with TAVIX_DEBUG_DELIVERY=1, so
# the end of each delivery is there), the display server's last lines, the
# windows and which has the focus, and a screenshot kept in the build
# folder. Each desktop's library adds what it can tell to E2E_REPORTERS
# (functions that print the windows, and E2E_SCREENSHOT_TO, a function
# that saves the screen into the PNG file it is given; both bound their
# commands' time, since a stuck server may be why the run failed). Once a
# run: a failure inside $(...) reports from there, the exit not again.
E2E_REPORTERS=(e2e_report_tool_state)
E2E_SCREENSHOT_TO=""
e2e_report_failure() {
    [[ -n "$E2E_DIR" && -d "$E2E_DIR" && ! -e "$E2E_DIR/.reported" ]] || return 0
    : >"$E2E_DIR/.reported"
    local log reporter shot on_error
    on_error=$(trap -p ERR)
    trap - ERR
    set +e
    {
        echo "==== what the run saw when it failed (${0##*/}) ===="
        for log in "$E2E_DIR"/*.log; do
            [[ -s "$log" ]] || continue
            echo "---- last lines of ${log##*/} (the tool, the display server or compositor, editors)"
            tail -n 80 "$log" | cut -c1-400
        done
        for reporter in "${E2E_REPORTERS[@]}"; do
            echo "---- $reporter"
            "$reporter" 2>&1 | head -n 60
        done
        if [[ -n "$E2E_SCREENSHOT_TO" ]]; then
            shot="${E2E_WORKDIR:-${TMPDIR:-/tmp}}/failures/${0##*/}-$(date +%H%M%S)-$$.png"
            mkdir -p "${shot%/*}"
            if "$E2E_SCREENSHOT_TO" "$shot" >/dev/null 2>&1 && [[ -s "$shot" ]]; then
                echo "---- screenshot: $shot"
            else
                echo "---- no screenshot could be taken"
            fi
        fi
        echo "==== end of what the run saw"
    } >&2
    set -e
    eval "$on_error"
}

# Where the tool is: a tool that hangs shows each thread's stack (gdb),
# one that is gone says so; either tells a window that never opened from
# a test that looked in the wrong place.
e2e_report_tool_state() {
    [[ -n "$TAVIX_PID" ]] || { echo "the tool was not started"; return; }
    local pid child
    # A tool started through a wrapper (runuser, env) runs as its child.
    child=$(pgrep -n -P "$TAVIX_PID" 2>/dev/null || true)
    kill -0 "$TAVIX_PID" 2>/dev/null || { echo "the tool (pid $TAVIX_PID) has exited"; return; }
    for pid in "$TAVIX_PID" $child; do
        echo "pid $pid: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | cut -c1-200), state $(awk '/^State/ { print $2 $3 }' "/proc/$pid/status" 2>/dev/null)"
        command -v gdb >/dev/null || continue
        # The main thread first: the report keeps only its first lines.
        timeout 60 gdb -p "$pid" -batch -nx -ex 'bt 16' -ex 'thread apply all bt 5' 2>/dev/null | grep -E '^(Thread|#)' | cut -c1-160
    done
}

# The X server's windows, and which has the focus.
e2e_report_x11_windows() {
    local wid name
    echo "focus on: $(timeout 5 xdotool getactivewindow 2>&1) '$(timeout 5 xdotool getactivewindow getwindowname 2>&1)'"
    for wid in $(timeout 5 xdotool search --onlyvisible --name '.' 2>/dev/null); do
        name=$(timeout 5 xdotool getwindowname "$wid" 2>/dev/null) || continue
        echo "window $wid '$name' pid $(timeout 5 xdotool getwindowpid "$wid" 2>/dev/null)"
    done
}
e2e_screenshot_x11() { timeout 20 import -window root "$1"; }

# Exits with 77 (ctest's "skipped") when a program the run needs is missing.
e2e_require() {
    local program
    for program in "$@"; do
        command -v "$program" >/dev/null 2>&1 && continue
        # CI ran the set-up, which installs every program a test drives: a
        # missing one there is a hole in the package list, not a skip.
        [[ -z "${CI:-}" ]] || e2e_fail "$program is not installed although scripts/setup.sh ran: add its package to scripts/debian-packages.txt"
        echo "SKIP: $program is not installed (scripts/setup.sh installs it)" >&2
        exit 77
    done
}

# Polls a command every 0.1 s until it succeeds; fails after the timeout.
e2e_wait_for() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || e2e_fail "timed out after ${seconds}s waiting for $what"
        sleep 0.1
    done
}

# A private home, so that the editors start with our settings and leave
# nothing behind. E2E_KEEP=1 keeps the folder for a look after the run.
e2e_begin() {
    E2E_DIR=$(mktemp -d "${E2E_WORKDIR:-${TMPDIR:-/tmp}}/tavix-e2e.XXXXXX")
    export HOME="$E2E_DIR/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
    # Sockets live in the runtime folder (sway's wayland-0 among them), and a
    # Unix socket's path may not pass 108 bytes: a folder under a checkout
    # with a long path would, so it gets a short one of its own.
    E2E_RUNTIME_DIR=$(mktemp -d /tmp/tvx.XXXXXX)
    export XDG_RUNTIME_DIR=$E2E_RUNTIME_DIR
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
    chmod 700 "$XDG_RUNTIME_DIR"
    # How each delivery ended, on the tool's standard error, for the report
    # of a failed run.
    export TAVIX_DEBUG_DELIVERY=1
    # Never the user's own display: e2e_start_display starts a private one.
    unset DISPLAY XAUTHORITY WAYLAND_DISPLAY SESSION_MANAGER QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS GDK_SCALE
    export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=keyfile QT_AUTO_SCREEN_SCALE_FACTOR=0
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM
    # ctest ends a run that outlasts its TIMEOUT with SIGKILL, which leaves
    # no report: E2E_TIME_LIMIT seconds (a minute less) fail it first.
    if [[ -n "${E2E_TIME_LIMIT:-}" ]]; then
        local shell=$$
        (while ((SECONDS < E2E_TIME_LIMIT)); do sleep 1; done; kill -USR1 "$shell") >/dev/null 2>&1 &
        E2E_PIDS=("$!" "${E2E_PIDS[@]}")
        trap 'e2e_fail "the run outlasted its ${E2E_TIME_LIMIT}s (ctest would have killed it without a report)"' USR1
    fi
}

e2e_cleanup() {
    local status=$? i pid
    ((status == 0 || status == 77)) || e2e_report_failure
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${E2E_PIDS[i]}
        kill -TERM "$pid" 2>/dev/null || continue
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    [[ -z "$E2E_RUNTIME_DIR" ]] || rm -rf "$E2E_RUNTIME_DIR"
    if [[ -n "$E2E_DIR" && "${E2E_KEEP:-0}" != 1 ]]; then
        rm -rf "$E2E_DIR" "${E2E_EXTRA_DIRS[@]}"
    elif [[ -n "$E2E_DIR" ]]; then
        echo "kept $E2E_DIR" >&2
    fi
    exit "$status"
}

# Runs a program in the background, remembered for the clean-up.
e2e_spawn() {
    "$@" >>"$E2E_DIR/processes.log" 2>&1 &
    E2E_PIDS+=("$!")
}

e2e_last_pid() { echo "${E2E_PIDS[-1]}"; }

# Starts Xvfb on the first free display from E2E_FIRST_DISPLAY (70) on, at
# 96 DPI, then a private session bus and openbox as the window manager.
e2e_start_display() {
    local display=${E2E_FIRST_DISPLAY:-70} last
    last=$((display + 40))
    while ((display <= last)); do
        if [[ ! -e "/tmp/.X$display-lock" && ! -e "/tmp/.X11-unix/X$display" ]]; then
            Xvfb ":$display" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset >"$E2E_DIR/xvfb.log" 2>&1 &
            local pid=$!
            local tries=50
            while ((tries-- > 0)) && kill -0 "$pid" 2>/dev/null && ! DISPLAY=":$display" xdpyinfo >/dev/null 2>&1; do
                sleep 0.1
            done
            # The lock file names the server that won the display, should
            # another run have started one on it at the same moment.
            if kill -0 "$pid" 2>/dev/null && DISPLAY=":$display" xdpyinfo >/dev/null 2>&1 \
                && [[ "$(tr -d ' \n' <"/tmp/.X$display-lock" 2>/dev/null)" == "$pid" ]]; then
                E2E_PIDS+=("$pid")
                export DISPLAY=":$display"
                break
            fi
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
        display=$((display + 1))
    done
    [[ -n "${DISPLAY:-}" ]] || e2e_fail "no free X display from ${E2E_FIRST_DISPLAY:-70} to $last"
    e2e_log "X server on $DISPLAY"
    E2E_REPORTERS+=(e2e_report_x11_windows)
    E2E_SCREENSHOT_TO=e2e_screenshot_x11

    local bus
    bus=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1)
    export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
    E2E_PIDS+=("${bus##*$'\n'}")

    e2e_spawn openbox --sm-disable
    e2e_wait_for 20 "the window manager" e2e_window_manager_running
}

e2e_window_manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

# Quotes a window title for xdotool's regular expressions, whole title only.
e2e_title_pattern() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$(){}?+|/]/\\&/g')"; }

# Waits for a window with exactly this title and prints its id. xdotool
# gives up with BadWindow when some other window vanishes while it walks
# the tree, so each look is a search of its own until the deadline.
e2e_wait_window() {
    local title=$1 seconds=${2:-30} found deadline
    deadline=$((SECONDS + seconds))
    until found=$(xdotool search --onlyvisible --name "$(e2e_title_pattern "$title")" 2>/dev/null) && [[ -n "$found" ]]; do
        ((SECONDS < deadline)) || e2e_fail "no window titled '$title' within ${seconds}s"
        sleep 0.1
    done
    echo "${found%%$'\n'*}"
}

e2e_window_exists() { xdotool search --onlyvisible --name "$(e2e_title_pattern "$1")" >/dev/null 2>&1; }

# Moves a window out of the way of the tool, which sits in the middle.
e2e_park_window() {
    xdotool windowsize --sync "$1" 400 300 2>/dev/null || true
    xdotool windowmove --sync "$1" 0 0 2>/dev/null || true
}

# --- the tool -----------------------------------------------------------

TAVIX_WID=""
TAVIX_PID=""
TAVIX_CLIENT_X=0
TAVIX_CLIENT_Y=0

# Whether the main window shows. Without its database file next to it the
# tool says so before its window opens; the snippets work all the same, so
# the box is answered and the wait goes on.
e2e_tavix_window_shown() {
    e2e_window_exists "HTML Tavix Tags" && return 0
    if e2e_window_exists "User Database Error"; then
        e2e_log "warning: the tool reported a database error at start-up; going on without its library"
        local box
        box=$(e2e_wait_window "User Database Error")
        e2e_activate "$box"
        xdotool key Return
    fi
    return 1
}

# How a process of ours that has ended ended: its exit status, or the
# signal that killed it.
e2e_exit_of() {
    local status=0
    wait "$1" 2>/dev/null || status=$?
    if ((status > 128)); then
        echo "killed by SIG$(kill -l $((status - 128)) 2>/dev/null || echo $((status - 128)))"
    else
        echo "exit status $status"
    fi
}

# Waits for the tool's window (WHAT, shown once the command succeeds) as
# long as the tool works towards it: a tool that ends first fails the run at
# once, saying how it ended; a start that a loaded machine slows down is
# waited for, and fails once the tool has done nothing for
# E2E_START_IDLE_SECONDS (30) without the window (stuck: the report shows
# where each of its threads waits). Only the tool's own figure counts: the
# looks of this wait keep the display server busy. The command's errors
# are shown: it should keep quiet while it only looks.
e2e_wait_tool_window() {
    local what=$1
    shift
    local idle=${E2E_START_IDLE_SECONDS:-30} last now still_since=$SECONDS deadline=$((SECONDS + 300))
    last=$(e2e_activity "$TAVIX_PID")
    until "$@" >/dev/null; do
        kill -0 "$TAVIX_PID" 2>/dev/null \
            || e2e_fail "the tool ended before $what opened ($(e2e_exit_of "$TAVIX_PID"))"
        now=$(e2e_activity "$TAVIX_PID")
        if [[ "$now" != "$last" ]]; then
            last=$now
            still_since=$SECONDS
        fi
        ((SECONDS - still_since < idle)) \
            || e2e_fail "the tool's window did not open: the tool did nothing for ${idle}s without $what"
        ((SECONDS < deadline)) || e2e_fail "the tool's window did not open within 300s, though the tool kept busy"
        sleep 0.1
    done
}

# Starts the tool and finds its client area: below the menu bar, whose height
# is the window's height less the client area's 4080 twips.
e2e_start_tavix() {
    local binary=$1
    [[ -x "$binary" ]] || e2e_fail "no tavix binary at $binary"
    e2e_mark_deliveries_seen
    local started=$SECONDS
    e2e_spawn "$binary"
    TAVIX_PID=$(e2e_last_pid)
    e2e_wait_tool_window "its window" e2e_tavix_window_shown
    TAVIX_WID=$(e2e_wait_window "HTML Tavix Tags")
    e2e_log "the tool's window opened $((SECONDS - started)) s after its start"
    local x y height
    x=$(xwininfo -id "$TAVIX_WID" | awk '/Absolute upper-left X/ { print $NF }')
    y=$(xwininfo -id "$TAVIX_WID" | awk '/Absolute upper-left Y/ { print $NF }')
    height=$(xwininfo -id "$TAVIX_WID" | awk '/Height:/ { print $NF }')
    TAVIX_CLIENT_X=$x
    TAVIX_CLIENT_Y=$((y + height - E2E_CLIENT_HEIGHT_TWIPS / E2E_TWIPS_PER_PIXEL))
    e2e_log "tool window $TAVIX_WID, client area at $TAVIX_CLIENT_X,$TAVIX_CLIENT_Y"
}

e2e_click_pixel() { xdotool mousemove --sync "$1" "$2" click 1; }

# Clicks the middle of a control placed at left, top, width, height twips
# in the client area.
tavix_click_client() {
    local left=$1 top=$2 width=$3 height=$4
    e2e_click_pixel $((TAVIX_CLIENT_X + (left + width / 2) / E2E_TWIPS_PER_PIXEL)) \
        $((TAVIX_CLIENT_Y + (top + height / 2) / E2E_TWIPS_PER_PIXEL))
    sleep 0.2
}

# The same for a control on a tab, placed relative to the tab control.
tavix_click_on_tab() {
    tavix_click_client $((E2E_TAB_LEFT_TWIPS + $1)) $((E2E_TAB_TOP_TWIPS + $2)) "$3" "$4"
}

# A snippet button at left, top, width twips on its tab.
tavix_click_button() { tavix_click_on_tab "$1" "$2" "$3" "$E2E_BUTTON_HEIGHT_TWIPS"; }

# A button of the tab "User Tags" at left, top twips on its tab.
tavix_click_user_tags() { tavix_click_on_tab "$1" "$2" 975 300; }

# 0 "Tags", 1 "User Tags", 2 "Table".
tavix_show_tab() {
    e2e_click_pixel $((TAVIX_CLIENT_X + E2E_TAB_LEFT_TWIPS / E2E_TWIPS_PER_PIXEL + E2E_TAB_STRIP_X[$1])) \
        $((TAVIX_CLIENT_Y + E2E_TAB_TOP_TWIPS / E2E_TWIPS_PER_PIXEL + E2E_TAB_STRIP_Y))
    sleep 0.3
}

# Clicks Stop in the progress window: bottom right, inside its margins.
tavix_click_stop() {
    local info x y width height
    info=$(xwininfo -id "$1")
    x=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
    width=$(awk '/Width:/ { print $NF }' <<<"$info")
    height=$(awk '/Height:/ { print $NF }' <<<"$info")
    e2e_click_pixel $((x + width - 50)) $((y + height - 25))
}

# Replaces a text box's text by clicking into it and typing.
tavix_fill() {
    local text=$1
    shift
    "$@"
    xdotool key ctrl+a BackSpace
    [[ -z "$text" ]] || xdotool type --delay 20 -- "$text"
}

tavix_set_title() { tavix_fill "$1" tavix_click_client 1320 60 5295 375; }

# The table builder on the tab "Table": rows, columns, caption, border (0/1).
tavix_build_table() {
    local rows=$1 columns=$2 caption=$3 border=$4
    tavix_show_tab 2
    tavix_fill "$columns" tavix_click_on_tab 780 2040 855 285
    tavix_fill "$rows" tavix_click_on_tab 780 2400 855 285
    tavix_fill "$caption" tavix_click_on_tab 780 2760 1695 285
    if ((border)); then
        tavix_click_on_tab 780 3120 855 255
    fi
    tavix_click_on_tab 1740 2280 675 375
}

# The CPU time and context switches of every thread of a process: a figure
# that stands still only while the process sleeps with nothing to do.
# A thread may end between listing and reading: it is skipped.
e2e_activity() {
    local task stat total=0 fields key value
    for task in /proc/"$1"/task/*; do
        stat=$(<"$task/stat") || continue
        read -r -a fields <<<"${stat##*) }"
        total=$((total + fields[11] + fields[12]))
        # Read in the shell: this runs many times a second on a busy machine.
        while read -r key value _; do
            [[ $key != *ctxt_switches: ]] || total=$((total + value))
        done <"$task/status" || continue
    done 2>/dev/null
    echo "$total"
}

# Ends of deliveries the tool has told on standard error (it runs with
# TAVIX_DEBUG_DELIVERY=1), and how many of them a wait has seen already;
# kept in a file, since callers often wait inside $(...).
e2e_deliveries_ended() {
    grep -c '^tavix: delivery \(done\|stopped\|failed\) after' "$E2E_DIR/processes.log" 2>/dev/null || true
}
e2e_deliveries_seen() { cat "$E2E_DIR/deliveries-seen" 2>/dev/null || echo 0; }
e2e_mark_deliveries_seen() { e2e_deliveries_ended >"$E2E_DIR/deliveries-seen"; }

# Waits until the tool has stopped sending keys: its "Typing" progress
# window is gone and its activity has stood still for E2E_QUIET_SECONDS (4),
# longer than the tool waits, silent, for a slow editor to catch up in the
# middle of a text. Once the tool has told that a delivery ended, a still
# moment (0.6 s) is enough: that is only to see no queued one follow.
# Prints the seconds (since the epoch) of the last change.
e2e_wait_quiet() {
    local pid=$1 seconds=${2:-600}
    local deadline=$((SECONDS + seconds)) last now changed_at quiet_polls=0 enough seen
    local quiet=$((${E2E_QUIET_SECONDS:-4} * 5))
    seen=$(e2e_deliveries_seen)
    last=$(e2e_activity "$pid")
    changed_at=$(date +%s.%N)
    while :; do
        enough=$quiet
        (($(e2e_deliveries_ended) > seen)) && enough=3
        ((quiet_polls < enough)) || e2e_window_exists "Typing" || break
        sleep 0.2
        now=$(e2e_activity "$pid")
        if [[ "$now" != "$last" ]]; then
            last=$now
            changed_at=$(date +%s.%N)
            quiet_polls=0
        else
            quiet_polls=$((quiet_polls + 1))
        fi
        ((SECONDS < deadline)) || e2e_fail "process $pid still busy after ${seconds}s"
    done
    e2e_mark_deliveries_seen
    echo "$changed_at"
}

# --- editors ---------------------------------------------------------------
# Each editor gets settings that keep the typed text as typed: no
# auto-indent, no closing brackets, no line added on save, no session
# restore; featherpad keeps its own indenting, as it gets the text by
# paste. e2e_open_EDITOR FILE starts it on FILE (created empty) and sets
# EDITOR_TITLE and EDITOR_WID; e2e_read_EDITOR FILE leaves the editor's text
# in FILE and closes it.

EDITOR_TITLE=""
EDITOR_WID=""
EDITOR_PID=""

e2e_configure_editors() {
    mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings" "$XDG_CONFIG_HOME/featherpad"
    cat >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile" <<'EOF'
[org/xfce/mousepad/preferences/view]
auto-indent=false
insert-spaces=false
match-braces=false
smart-home-end='disabled'
[org/xfce/mousepad/preferences/file]
add-last-end-of-line=false
session-restore='never'
monitor-changes=false
[org/xfce/mousepad/preferences/window]
path-in-title=false
remember-size=false
remember-state=false
EOF
    cat >"$XDG_CONFIG_HOME/featherpad/fp.conf" <<'EOF'
[text]
appendEmptyLine=false
autoBracket=false
autoReplace=false
autoSave=false
removeTrailingSpaces=false
saveLastFilesList=false
[window]
size=@Size(400 300)
startSize=@Size(400 300)
EOF
}

# Starts the editor without waiting for its window.
e2e_launch_editor() {
    local editor=$1 file=$2
    : >"$file"
    case $editor in
    mousepad)
        e2e_spawn mousepad "$file"
        EDITOR_TITLE="$(basename "$file") - Mousepad"
        ;;
    featherpad)
        e2e_spawn featherpad "$file"
        EDITOR_TITLE=$file
        ;;
    xterm)
        EDITOR_TITLE="tavix-e2e $(basename "$file")"
        e2e_spawn xterm -T "$EDITOR_TITLE" -geometry 60x16+0+0 -fa Monospace -fs 10 -xrm '*allowTitleOps: false' \
            -e sh -c 'exec cat >"$1"' sh "$file"
        ;;
    *) e2e_fail "unknown editor $editor" ;;
    esac
    EDITOR_PID=$(e2e_last_pid)
}

e2e_open_editor() {
    e2e_launch_editor "$@"
    EDITOR_WID=$(e2e_wait_window "$EDITOR_TITLE")
    e2e_park_window "$EDITOR_WID"
    # Let the new window settle with the focus, as it does before a user
    # turns to the tool.
    e2e_activate "$EDITOR_WID"
    sleep 0.5
}

e2e_is_active() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]]; }
e2e_title_is() { [[ "$(xdotool getwindowname "$1" 2>/dev/null)" == "$2" ]]; }
e2e_gone() { ! kill -0 "$1" 2>/dev/null; }

e2e_activate() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowactivate "$1"
    e2e_wait_for 10 "window $1 to take the focus" e2e_is_active "$1"
}

# Waits until a command succeeds while a process works towards it: fails
# once the process has done nothing for IDLE seconds without it (an editor
# on a loaded machine may take long over the last keys of a big text, but
# never stands still while it does).
e2e_wait_while_busy() {
    local pid=$1 idle=$2 what=$3
    shift 3
    local last now still_since=$SECONDS deadline=$((SECONDS + 600))
    last=$(e2e_activity "$pid")
    until "$@" >/dev/null 2>&1; do
        now=$(e2e_activity "$pid")
        if [[ "$now" != "$last" ]]; then
            last=$now
            still_since=$SECONDS
        fi
        ((SECONDS - still_since < idle && SECONDS < deadline)) \
            || e2e_fail "timed out waiting for $what (process $pid did nothing for ${idle}s)"
        sleep 0.1
    done
}

# Saves the editor's text into its file (for xterm: ends cat's input; a
# last partial line needs one ctrl+d to flush it and one more to end).
e2e_read_editor() {
    local editor=$1 file=$2 ends_with_newline=${3:-1}
    e2e_activate "$EDITOR_WID"
    if [[ $editor == xterm ]]; then
        xdotool key ctrl+d
        if ((!ends_with_newline)); then
            sleep 0.3
            xdotool key ctrl+d
        fi
        e2e_wait_while_busy "$EDITOR_PID" 20 "cat to reach the end of its input" e2e_gone "$EDITOR_PID"
    else
        xdotool key ctrl+s
        e2e_wait_while_busy "$EDITOR_PID" 20 "the editor to save" e2e_title_is "$EDITOR_WID" "$EDITOR_TITLE"
        sleep 0.3
    fi
}

# Closes the editor without saving (its text is already read).
e2e_close_editor() {
    kill -TERM "$EDITOR_PID" 2>/dev/null || true
    e2e_wait_for 10 "the editor to close" e2e_gone "$EDITOR_PID"
}

# One delivery: a fresh editor on FILE, its title typed into Document Title,
# the user's action (a command and its arguments) on the tab "Tags", then
# the editor's text compared with EXPECTED (a newline where the tool types
# CR). A wrong text is counted in E2E_MISMATCHES and shown; an error box of
# the tool fails the run at once.
E2E_MISMATCHES=0
e2e_delivery_case() {
    local editor=$1 file=$2 name=$3 expected=$4 ends_with_newline=0
    shift 4
    e2e_log "$editor: $name"
    e2e_open_editor "$editor" "$file"
    tavix_show_tab 0
    tavix_set_title "$EDITOR_TITLE"
    "$@"
    e2e_wait_quiet "$TAVIX_PID" >/dev/null
    if e2e_window_exists "Tag Error" || e2e_window_exists "App Error"; then
        e2e_fail "$editor: $name: the tool reported a delivery error"
    fi
    [[ "$expected" == *$'\n' ]] && ends_with_newline=1
    e2e_read_editor "$editor" "$file" "$ends_with_newline"
    e2e_close_editor
    if ! (e2e_expect_file "$file" "$expected" "$editor: $name"); then
        E2E_MISMATCHES=$((E2E_MISMATCHES + 1))
    fi
}

# Fails with both texts shown when a file does not hold exactly the text.
e2e_expect_file() {
    local file=$1 expected=$2 what=$3
    if ! cmp -s "$file" <(printf '%s' "$expected"); then
        e2e_show_difference "$file" "$expected"
        e2e_fail "$what"
    fi
}

# Where a file's bytes first differ from a text's, and both around it.
e2e_show_difference() {
    local file=$1 expected=$2
    echo "$(wc -c <"$file") bytes arrived, $(printf '%s' "$expected" | wc -c) expected;" \
        "$(cmp "$file" <(printf '%s' "$expected") 2>&1 | sed 's|/dev/fd/[0-9]*|the expected text|' || true)" >&2
    echo "expected:" >&2
    printf '%s' "$expected" | od -c | head -n 40 >&2 || true
    echo "got:" >&2
    od -c "$file" | head -n 40 >&2 || true
}
