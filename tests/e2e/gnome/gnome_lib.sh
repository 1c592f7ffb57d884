# GNOME for desktop.sh: a private headless GNOME Shell with the program's
# extension enabled, and editors in it. Sourced by the tests (with
# desktop.sh, lib.sh and cases.sh); start it after e2e_begin. Needs bash.

source "${BASH_SOURCE[0]%/*}/../desktop.sh"

GNOME_EXTENSION_UUID="tavix@tavix.github.io"

# Calls a method of the extension as the session's user.
gnome_call() {
    local method=$1
    shift
    as_user gdbus call --session --dest io.github.tavix.Shell --object-path /io/github/tavix/Shell \
        --timeout 300 --method "io.github.tavix.Shell1.$method" "$@"
}

gnome_set() { as_user gsettings set "$@"; }

# Starts the shell with the extension in EXTENSION_DIR (the built one)
# installed for the user; GNOME_LAYOUTS holds the input sources, such as
# "[('xkb', 'de')]". Waits until the extension answers.
gnome_start() {
    local extension_dir=$1
    e2e_require gnome-shell dbus-daemon gdbus gsettings
    export LANG=C.UTF-8 XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland
    unset DISPLAY WAYLAND_DISPLAY
    mkdir -p "$XDG_DATA_HOME/gnome-shell/extensions" "$XDG_CONFIG_HOME/xkb"
    cp -r "$extension_dir" "$XDG_DATA_HOME/gnome-shell/extensions/$GNOME_EXTENSION_UUID"
    desktop_use gnome
    # A session bus, and a second one standing in for the system bus, which
    # the shell insists on.
    desktop_session_bus
    desktop_session_bus "$XDG_RUNTIME_DIR/system"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/system"
    gnome_set org.gnome.shell enabled-extensions "['$GNOME_EXTENSION_UUID']"
    gnome_set org.gnome.shell disable-user-extensions false
    gnome_set org.gnome.desktop.input-sources sources "${GNOME_LAYOUTS:-[('xkb', 'us')]}"
    # Unsafe mode only for the test's own keys and looks (gnome_eval).
    spawn_as_user env GSK_RENDERER=cairo gnome-shell --headless --wayland --no-x11 \
        --unsafe-mode --virtual-monitor 1280x800 --wayland-display=tvx-wl
    export WAYLAND_DISPLAY=tvx-wl
    E2E_REPORTERS+=(gnome_report_windows)
    E2E_SCREENSHOT_TO=gnome_screenshot
    e2e_wait_for 60 "the extension to answer" gnome_call ListWindows
}

# For the report of a failed run: the windows and the focus, as the shell
# itself sees them (the extension may be the part that failed), and the
# screen through the shell's own screenshot service (allowed in unsafe mode).
gnome_report_windows() {
    local script='global.get_window_actors().map(a => a.meta_window).map(w =>
        (w === global.display.focus_window ? "FOCUSED " : "window  ") + w.get_id() + " app=" +
        (w.get_gtk_application_id() || w.get_wm_class()) + " pid=" + w.get_pid() + " title=" + w.get_title())
        .join(" | ") + " || focus: " + (global.display.focus_window ? global.display.focus_window.get_title() : "none")'
    timeout 10 "${AS_USER[@]}" gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.gnome.Shell.Eval "$script" | sed 's/ | /\n/g; s/ || /\n/g' || echo "the shell does not answer"
}
gnome_screenshot() {
    timeout 20 "${AS_USER[@]}" gdbus call --session --dest org.gnome.Shell.Screenshot \
        --object-path /org/gnome/Shell/Screenshot --method org.gnome.Shell.Screenshot.Screenshot \
        false false "$E2E_DIR/screen.png" && cp "$E2E_DIR/screen.png" "$1"
}

# The extension's window list as "id<TAB>app id<TAB>focused<TAB>title" lines.
gnome_window_list() {
    gnome_call ListWindows | python3 -c '
import ast, re, sys
text = re.sub(r"@\S+ |\b(?:u?int\d+|byte) ", "", sys.stdin.read().strip())
text = re.sub(r"\btrue\b", "True", re.sub(r"\bfalse\b", "False", text))
for wid, title, app, pid, focused in ast.literal_eval(text)[0]:
    print("%d\t%s\t%d\t%s" % (wid, app, focused, title))'
}

# The id of the window whose title starts with this.
gnome_window_id() { gnome_window_list | awk -F'\t' -v title="$1" 'index($4, title) == 1 { print $1 }'; }
# For desktop.sh: "app id<TAB>1 if focused<TAB>title", and the window
# whose title starts with this activated through the extension.
gnome_windows() { gnome_window_list | cut -f2-; }
gnome_focus_command() {
    echo "gdbus call --session --dest io.github.tavix.Shell --object-path /io/github/tavix/Shell" \
        "--method io.github.tavix.Shell1.Activate $(gnome_window_id "$1")"
}

# Runs JavaScript inside the shell (unsafe mode) and prints its result as
# JSON (plain results only: no quotes or backslashes inside strings);
# fails when the shell refuses or the code throws.
gnome_eval() {
    local reply
    reply=$(as_user gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.gnome.Shell.Eval "$1")
    [[ "$reply" == "(true, '"*"')" ]] || { echo "$reply" >&2; return 1; }
    reply=${reply#"(true, '"}
    printf '%s\n' "${reply%"')"}"
}

# Keys as a user presses them, on a keyboard of the test's own that stays
# on the seat: each argument a chord of Linux key codes joined by "+",
# pressed in order and released in reverse (29+31 is Control+S).
gnome_press() {
    local chords
    chords=$(printf '[%s],' "${@//+/,}")
    gnome_eval "(() => {
        const {Clutter, GLib} = imports.gi;
        if (!globalThis.tavixTestKeyboard)
            globalThis.tavixTestKeyboard = Clutter.get_default_backend().get_default_seat()
                .create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
        const keyboard = globalThis.tavixTestKeyboard;
        for (const chord of [$chords]) {
            for (const key of chord)
                keyboard.notify_key(GLib.get_monotonic_time(), key, Clutter.KeyState.PRESSED);
            for (const key of chord.reverse())
                keyboard.notify_key(GLib.get_monotonic_time(), key, Clutter.KeyState.RELEASED);
        }
        return true;
    })()" >/dev/null
}
readonly GNOME_KEY_ESC=1 GNOME_KEY_BACKSPACE=14 GNOME_KEY_TAB=15 GNOME_KEY_Q=16 GNOME_KEY_P=25 GNOME_KEY_CTRL=29
readonly GNOME_KEY_A=30 GNOME_KEY_S=31 GNOME_KEY_ALT=56 GNOME_KEY_CAPSLOCK=58 GNOME_KEY_RIGHT=106

# For cases.sh: keys by name, chords joined by "+", and text typed
# through the extension's keyboard.
gnome_keys() {
    local chord key codes chords=()
    for chord in "$@"; do
        codes=""
        for key in ${chord//+/ }; do
            case $key in
            Escape) key=$GNOME_KEY_ESC ;; BackSpace) key=$GNOME_KEY_BACKSPACE ;; Tab) key=$GNOME_KEY_TAB ;;
            ctrl) key=$GNOME_KEY_CTRL ;; a) key=$GNOME_KEY_A ;; shift) key=42 ;; Space) key=57 ;;
            Left) key=105 ;; Right) key=$GNOME_KEY_RIGHT ;; *) e2e_fail "no key code for $key" ;;
            esac
            codes+=${codes:++}$key
        done
        chords+=("$codes")
    done
    gnome_press "${chords[@]}"
}
gnome_type() {
    gnome_call TypeKeys "$(gnome_keysyms "$1")" >/dev/null
    gnome_call RestoreKeyboard >/dev/null
}
# The text's keys as the extension takes them, key symbols in a GVariant:
# Return for a line break, Tab, a character beyond Latin-1 by its Unicode
# key symbol.
gnome_keysyms() {
    python3 -c 'import sys
keys = {"\n": 0xff0d, "\t": 0xff09}
print("@au [%s]" % ", ".join(str(keys.get(c, ord(c) if ord(c) < 0x100 else ord(c) | 0x1000000)) for c in sys.argv[1]))' "$1"
}

# The user's keyboard as the shell has it: the input source in use, the
# layout of the keymap, CapsLock; then the input sources.
gnome_keyboard_state() {
    gnome_eval "(() => {
        const {Clutter} = imports.gi;
        const sources = imports.ui.status.keyboard.getInputSourceManager();
        const layout = imports.misc.keyboardManager.getKeyboardManager().currentLayout;
        const keymap = Clutter.get_default_backend().get_default_seat().get_keymap();
        return [sources.currentSource?.id, layout?.layout, layout?.variant,
            keymap.get_caps_lock_state() ? 'caps' : 'nocaps'].join(' ');
    })()"
    as_user gsettings get org.gnome.desktop.input-sources sources
}

# The user's keyboard is as it was (state as gnome_keyboard_state printed
# it), in what the shell says and in what a key does: the key Q, pressed
# into a foot copying keys to FILE, must give CHARACTER. Empties FILE.
gnome_expect_keyboard() {
    local before=$1 file=$2 character=$3 what=$4
    local now
    now=$(gnome_keyboard_state)
    [[ "$now" == "$before" ]] || e2e_fail "$what: the keyboard is not as before: $now, was $before"
    : >"$file"
    gnome_press $GNOME_KEY_Q
    local deadline=$((SECONDS + 10))
    until [[ -s "$file" ]] && [[ "$(cat "$file")" == "$character" ]]; do
        ((SECONDS < deadline)) || e2e_fail "$what: the key Q typed '$(cat "$file")', not '$character'"
        sleep 0.05
    done
    : >"$file"
}

# The program's windows as the shell has them, popups too (the extension
# lists only those a delivery may target): "type<TAB>focused<TAB>title".
gnome_tavix_surfaces() {
    gnome_eval "global.get_window_actors().map(a => a.meta_window)
        .filter(w => w.get_pid() === $TAVIX_PID)
        .map(w => w.get_window_type() + ':' + (w === global.display.focus_window ? 1 : 0) + ':' + w.get_title())
        .join(',')"
}

# Waits until the program's main window has the keyboard and no popup of
# it (the completion list under Document Title) is open, and stays so for
# half a second: a list the program hides as the next key comes would take
# that key with it.
gnome_wait_tavix_settled() {
    local stable=0 deadline=$((SECONDS + 20)) surfaces
    while ((stable < 5)); do
        surfaces=$(gnome_tavix_surfaces) || surfaces=""
        if [[ "$surfaces" == '"0:1:HTML Tavix Tags"' ]]; then
            stable=$((stable + 1))
        else
            stable=0
        fi
        ((SECONDS < deadline)) || e2e_fail "the program's window did not settle with the keyboard: $surfaces"
        sleep 0.1
    done
}
