# KDE Plasma for desktop.sh: a private headless KWin (Plasma's compositor)
# on Wayland, with editors in it. KWin offers fake input only to programs
# named by a desktop entry that asks for it: kde_trust gives a program such
# an entry. Sourced by the tests (with desktop.sh, lib.sh and
# cases.sh); start it after e2e_begin. Needs bash.

source "${BASH_SOURCE[0]%/*}/../desktop.sh"

KDE_TOOL=""

kde_tool() { as_user "$KDE_TOOL" "$@"; }

# A desktop entry that asks KWin for fake input for the program at PATH
# (absolute); KWin reads it once kbuildsycoca5 ran.
kde_trust() {
    local program=$1 name
    name=$(basename "$program")
    mkdir -p "$XDG_DATA_HOME/applications"
    cat >"$XDG_DATA_HOME/applications/tvx-$name.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=$name
Exec=$program
NoDisplay=true
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input,org_kde_kwin_keystate
ENTRY
}

# Writes the layouts KWin starts with (or switches to, see kde_set_layouts).
kde_write_layouts() {
    mkdir -p "$XDG_CONFIG_HOME"
    printf '[Layout]\nLayoutList=%s\nUse=true\n' "$1" >"$XDG_CONFIG_HOME/kxkbrc"
    [[ $(id -u) == 0 ]] && chown nobody:nogroup "$XDG_CONFIG_HOME/kxkbrc"
    return 0
}

# Starts KWin with LAYOUTS (such as us,ru) and the programs given trusted
# with fake input; the tool KWIN_TOOL is trusted too. Waits until its
# scripting answers.
kde_start() {
    local layouts=$1 tool=$2
    shift 2
    e2e_require kwin_wayland kbuildsycoca5 dbus-daemon gdbus
    export LANG=C.UTF-8 XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland KDE_FULL_SESSION=true
    unset DISPLAY WAYLAND_DISPLAY
    # The copy has no file capability, which stops the installed one from
    # starting outside a real session.
    mkdir -p "$E2E_DIR/bin"
    cp "$(command -v kwin_wayland)" "$E2E_DIR/bin/kwin_wayland"
    cp "$tool" "$E2E_DIR/bin/"
    KDE_TOOL="$E2E_DIR/bin/$(basename "$tool")"
    kde_trust "$KDE_TOOL"
    local program
    for program in "$@"; do kde_trust "$program"; done
    kde_write_layouts "$layouts"
    desktop_use kde
    desktop_session_bus
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
    as_user kbuildsycoca5 >/dev/null 2>&1 || e2e_fail "kbuildsycoca5 failed"
    spawn_as_user "$E2E_DIR/bin/kwin_wayland" --virtual --width 1280 --height 800 \
        --socket tvx-kw --no-lockscreen --no-global-shortcuts --no-kactivities
    export WAYLAND_DISPLAY=tvx-kw
    E2E_REPORTERS+=(kde_report_windows)
    e2e_wait_for 30 "KWin's scripting" kde_tool windows
}

# Trusts one more program once KWin runs; KWin notices a new cache within
# a few seconds.
kde_trust_now() {
    kde_trust "$1"
    [[ $(id -u) == 0 ]] && chown -R nobody:nogroup "$XDG_DATA_HOME"
    as_user kbuildsycoca5 >/dev/null 2>&1 || e2e_fail "kbuildsycoca5 failed"
}

# KWin switches to new layouts as System Settings makes it do.
kde_set_layouts() {
    kde_write_layouts "$1"
    as_user gdbus emit --session --object-path /Layouts --signal org.kde.keyboard.reloadConfig >/dev/null
}

# Through the program's own window (started with TAVIX_DEBUG_DELIVERY=1),
# as a user would: all of the editor with this title selected, the title
# typed into Document Title, then Alt+P on the tab "User Tags". Returns once
# the delivery has ended as done, which the program tells on standard
# error, so that the test's own keys stay out of the delivery's.
kde_paste_user_tag() {
    local title=$1
    kde_tool activate "$title"
    kde_tool ctrl a
    kde_tool activate "$TOOL_TITLE"
    # The program asks KWin for the window titles on every key typed into
    # the box; the completion list opens once it has them all.
    type_title "$title"
    kde_tool key Escape # the completion list
    kde_tool key Tab
    kde_tool key Right # "User Tags"
    kde_tool alt p
    e2e_wait_for 120 "the delivery to end" grep -q '^tavix: delivery' "$E2E_DIR/processes.log"
    grep -q '^tavix: delivery done after ' "$E2E_DIR/processes.log" ||
        e2e_fail "the delivery did not end as done: $(grep '^tavix: delivery' "$E2E_DIR/processes.log")"
}

# For desktop.sh: "app id<TAB>1 if active<TAB>title", and the window with
# this title activated through KWin's scripting.
kde_windows() { kde_tool windows; }
kde_focus_command() { printf "'%s' activate '%s'" "$KDE_TOOL" "$1"; }
# For the report of a failed run (KWin offers no screenshot to a test).
kde_report_windows() {
    echo "app id, 1 if active, title:"
    timeout 10 "${AS_USER[@]}" "$KDE_TOOL" windows || echo "KWin's scripting does not answer"
}
kde_layout() { kde_tool layout; }
# For cases.sh: keys by name, chords joined by "+", and text, through
# KWin's fake input.
kde_keys() { kde_tool key "$@"; }
kde_type() { kde_tool type "$1"; }

# The text sink here: foot cannot run on KWin's virtual screen, which has
# no physical size (-1 mm): foot 1.13 divides by it and dies of SIGFPE
# before it maps a window. konsole, Plasma's own terminal, gets a fixed tab
# title, since by default its title follows the program running in it; its
# window's title starts with it.
kde_text_sink() {
    local title=$1 file=$2
    user_file "$file"
    spawn_as_user env QT_QPA_PLATFORM=wayland konsole -p "LocalTabTitleFormat=$title" \
        -e sh -c "stty -icanon -echo -ixon; exec cat >>'$file'"
    e2e_wait_for 30 "konsole" eval '[[ "$(title_of konsole)" == "$title"* ]]'
}
