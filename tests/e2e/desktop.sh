# What every desktop end-to-end test does the same way, whatever the
# desktop: the session's user, its bus, files that user may write, a text
# sink (a terminal copying keys to a file), the tool and the driver started
# inside, the windows, the focus; with lib.sh and the shared cases. Sourced
# by one desktop's library (wayland/sway_lib.sh, gnome/gnome_lib.sh,
# kde/kde_lib.sh), whose start function calls desktop_use. Each desktop
# gives:
#   NAME_windows              its windows, "app id<TAB>1 if focused<TAB>title"
#   NAME_focus_command TITLE  a shell command that focuses the window with
#                             this title, run as the session's user
#   NAME_keys, NAME_type      keys by name and text, where its tests drive
#                             the tool's window by keyboard (cases.sh)
#   NAME_text_sink            only where foot cannot be the text sink
# and adds its reporters and screenshot to lib.sh's E2E_REPORTERS and
# E2E_SCREENSHOT_TO. Needs bash.

source "${BASH_SOURCE[0]%/*}/lib.sh"
source "${BASH_SOURCE[0]%/*}/cases.sh"

DESKTOP=""
# The command that runs another as the session's user: nobody under root,
# since the compositors refuse root and the GNOME extension serves only the
# session's own user.
AS_USER=()
# The driver (tests/e2e/wayland/wayland_driver.cpp), set by the script.
E2E_DRIVER=${E2E_DRIVER:-}
readonly TOOL_TITLE="HTML Tavix Tags"

as_user() { "${AS_USER[@]}" "$@"; }
# Runs a program of the session in the background, as its user.
spawn_as_user() { e2e_spawn "${AS_USER[@]}" "$@"; }

# Binds the desktop NAME and makes the run the session user's. Called by
# each desktop's start function before anything runs in the session.
desktop_use() {
    DESKTOP=$1
    if [[ $(id -u) == 0 ]]; then
        e2e_require setpriv
        AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
        chown -R nobody:nogroup "$E2E_DIR" "$XDG_RUNTIME_DIR"
        chmod 755 "$E2E_DIR"
    fi
    chmod 700 "$XDG_RUNTIME_DIR"
}

# A session bus of the user's at PATH (the session's own by default).
desktop_session_bus() {
    local path=${1:-$XDG_RUNTIME_DIR/bus}
    spawn_as_user dbus-daemon --session --nofork --address="unix:path=$path"
    e2e_wait_for 10 "the bus at $path" test -S "$path"
}

# An empty file the session's user may write.
user_file() {
    : >"$1"
    [[ $(id -u) == 0 ]] && chown nobody:nogroup "$1"
    return 0
}

desktop_windows() { "${DESKTOP}_windows"; }
has_title() { desktop_windows | cut -f3 | grep -qxF "$1"; }
focused_title() { desktop_windows | awk -F'\t' '$2 == 1 { print $3; exit }'; }
# The title of the first window whose app id matches APP (any case).
title_of() { desktop_windows | awk -F'\t' -v app="$1" 'tolower($1) ~ app { print $3; exit }'; }
app_of() { desktop_windows | awk -F'\t' -v title="$1" '$3 == title { print $1; exit }'; }
focus_command() { "${DESKTOP}_focus_command" "$1"; }
focus_title() { as_user sh -c "$(focus_command "$1")" >/dev/null; }
# The tool's window active, as when its button is clicked.
focus_tool() { focus_title "$TOOL_TITLE"; }
tool_window_shown() { has_title "$TOOL_TITLE" 2>/dev/null; }

# A whole window title typed into Document Title by keys, as a user types
# it (NAME_type). The program lists the windows' titles on every key; the
# completion list that opens as they come closes once the box holds a whole
# title, and the program tells that on standard error (it runs with
# TAVIX_DEBUG_DELIVERY=1). The next key waits for it: a list that closes
# as a key comes takes the key with it.
titles_offered() { grep -cF "titles offered for '$1', list closed" "$E2E_DIR/processes.log" || true; }
type_title() {
    local title=$1 before
    before=$(titles_offered "$title")
    "${DESKTOP}_type" "$title"
    e2e_wait_for 60 "the program to offer the titles for '$title' with its list closed" \
        eval '(( $(titles_offered "$title") > before ))'
}

# The driver inside the session, on Wayland.
driver() { as_user env -u QT_QPA_PLATFORM "$E2E_DRIVER" "$@"; }

# Starts a terminal titled TITLE that copies every key to FILE as it comes
# (no line editing, no echo; Return arrives as LF): the text sink. foot,
# unless the desktop has its own (NAME_text_sink).
text_sink() {
    local title=$1 file=$2
    if declare -F "${DESKTOP}_text_sink" >/dev/null; then
        "${DESKTOP}_text_sink" "$title" "$file"
        return
    fi
    user_file "$file"
    spawn_as_user foot --title "$title" -- sh -c "stty -icanon -echo -ixon; exec cat >>'$file'"
    e2e_wait_for 20 "foot titled $title" has_title "$title"
}

# The targets of the window tests: geany (GTK) and kate (Qt), the editors
# that paste, each on an empty file of its own at its default settings, as
# native Wayland clients, and the text sink; started side by side, then
# waited for.
start_targets() {
    local geany_file=$1 kate_file=$2 sink_title=$3 sink_file=$4
    user_file "$geany_file"
    user_file "$kate_file"
    spawn_as_user env GDK_BACKEND=wayland geany -i "$geany_file"
    spawn_as_user env QT_QPA_PLATFORM=wayland kate -n "$kate_file"
    text_sink "$sink_title" "$sink_file"
    e2e_wait_for 30 "geany" eval '[[ -n "$(title_of geany)" ]]'
    e2e_wait_for 30 "kate" eval '[[ -n "$(title_of kate)" ]]'
}

# A copy of the tool with its library, both the session user's, in
# $E2E_DIR/bin; TOOL names the copy. KWin trusts a program by its path, so
# its test copies before the desktop starts.
tool_copy() {
    local tavix=$1
    mkdir -p "$E2E_DIR/bin"
    cp "$tavix" "$(dirname "$tavix")/Tavix.mdb" "$E2E_DIR/bin/"
    TOOL="$E2E_DIR/bin/$(basename "$tavix")"
}
TOOL=""

# Starts the copy of the tool (made by tool_copy, or here from TAVIX) as a
# native Wayland client; its window must come with app id tavix, and is
# never offered as a target. An SQL statement, if given, runs on the
# copy's library first.
start_tool() {
    local tavix=$1 sql=${2:-}
    [[ -n "$TOOL" ]] || tool_copy "$tavix"
    [[ -z "$sql" ]] || sqlite3 "$E2E_DIR/bin/Tavix.mdb" "$sql"
    [[ $(id -u) == 0 ]] && chown -R nobody:nogroup "$E2E_DIR/bin"
    spawn_as_user env -u QT_QPA_PLATFORM "$TOOL"
    TAVIX_PID=$(e2e_last_pid)
    e2e_wait_tool_window "the main window" tool_window_shown
    [[ "$(app_of "$TOOL_TITLE")" == tavix ]] || e2e_fail "tavix is not a native Wayland window with app id tavix: $(desktop_windows)"
}
