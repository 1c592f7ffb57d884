# Helpers for a private headless GNOME Shell with the program's extension
# enabled, and editors in it. As root, everything in it runs as the user
# nobody, since the extension serves only the session's own user. Sourced
# after tests/e2e/lib.sh's e2e_begin; needs bash.

GNOME_USER_PREFIX=()
GNOME_EXTENSION_UUID="tavix@tavix.github.io"

# Runs a command as the user that owns the session (nobody under root).
gnome_as_user() { "${GNOME_USER_PREFIX[@]}" "$@"; }

# Calls a method of the extension as the session's user.
gnome_call() {
    local method=$1
    shift
    gnome_as_user gdbus call --session --dest io.github.tavix.Shell --object-path /io/github/tavix/Shell \
        --timeout 300 --method "io.github.tavix.Shell1.$method" "$@"
}

gnome_set() { gnome_as_user gsettings set "$@"; }

# Starts the shell with the extension in EXTENSION_DIR (the built one)
# installed for the user; GNOME_LAYOUTS holds the input sources, such as
# "[('xkb', 'de')]". Waits until the extension answers.
gnome_start() {
    local extension_dir=$1
    e2e_require gnome-shell dbus-daemon gdbus gsettings
    if [[ $(id -u) == 0 ]]; then
        e2e_require setpriv
        GNOME_USER_PREFIX=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    fi
    # The Wayland socket lives here: keep the path short.
    XDG_RUNTIME_DIR=$(mktemp -d /tmp/tvx.XXXXXX)
    export XDG_RUNTIME_DIR
    chmod 700 "$XDG_RUNTIME_DIR"
    E2E_EXTRA_DIRS+=("$XDG_RUNTIME_DIR")
    export LANG=C.UTF-8 XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
    unset DISPLAY WAYLAND_DISPLAY
    mkdir -p "$XDG_DATA_HOME/gnome-shell/extensions" "$XDG_CONFIG_HOME/xkb"
    cp -r "$extension_dir" "$XDG_DATA_HOME/gnome-shell/extensions/$GNOME_EXTENSION_UUID"
    if [[ $(id -u) == 0 ]]; then
        chown -R nobody:nogroup "$E2E_DIR" "$XDG_RUNTIME_DIR"
        chmod 755 "$E2E_DIR"
    fi
    # A session bus, and a second one standing in for the system bus, which
    # the shell insists on.
    e2e_spawn "${GNOME_USER_PREFIX[@]}" dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus"
    e2e_spawn "${GNOME_USER_PREFIX[@]}" dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/system"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/system"
    e2e_wait_for 10 "the session bus" test -S "$XDG_RUNTIME_DIR/bus"
    e2e_wait_for 10 "the system bus" test -S "$XDG_RUNTIME_DIR/system"
    gnome_set org.gnome.shell enabled-extensions "['$GNOME_EXTENSION_UUID']"
    gnome_set org.gnome.shell disable-user-extensions false
    gnome_set org.gnome.desktop.input-sources sources "${GNOME_LAYOUTS:-[('xkb', 'us')]}"
    e2e_spawn "${GNOME_USER_PREFIX[@]}" env GSK_RENDERER=cairo gnome-shell --headless --wayland --no-x11 \
        --virtual-monitor 1280x800 --wayland-display=tvx-wl
    export WAYLAND_DISPLAY=tvx-wl
    e2e_wait_for 60 "the extension to answer" gnome_call ListWindows
}

# The extension's window list as "id<TAB>app id<TAB>focused<TAB>title" lines.
gnome_windows() {
    gnome_call ListWindows | python3 -c '
import ast, re, sys
text = re.sub(r"@\S+ |\b(?:u?int\d+|byte) ", "", sys.stdin.read().strip())
text = re.sub(r"\btrue\b", "True", re.sub(r"\bfalse\b", "False", text))
for wid, title, app, pid, focused in ast.literal_eval(text)[0]:
    print("%d\t%s\t%d\t%s" % (wid, app, focused, title))'
}

gnome_has_title() { gnome_windows | cut -f4 | grep -qxF "$1"; }
gnome_focused_title() { gnome_windows | awk -F'\t' '$3 == 1 { print $4 }'; }

# Starts foot with a title of its own, its terminal copying every key to a
# file as it comes (no line editing, no echo; Return arrives as LF).
gnome_start_foot() {
    local title=$1 file=$2
    : >"$file"
    [[ $(id -u) == 0 ]] && chown nobody:nogroup "$file"
    e2e_spawn "${GNOME_USER_PREFIX[@]}" foot --title "$title" -- sh -c "stty -icanon -echo -ixon; exec cat >>'$file'"
    e2e_wait_for 20 "foot titled $title" gnome_has_title "$title"
}
