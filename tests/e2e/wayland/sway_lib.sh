# Helpers for a private headless sway (no input devices, software
# rendering, 1280x1024) with editors in it. sway refuses to run as root, so
# as root everything in it runs as the user nobody. Sourced after
# tests/e2e/lib.sh's e2e_begin; needs bash.

SWAY_USER_PREFIX=()
SWAYSOCK=""

# Runs a command as the user that owns the session (nobody under root).
sway_as_user() { "${SWAY_USER_PREFIX[@]}" "$@"; }

# Starts sway in $E2E_DIR and waits for its Wayland and IPC sockets;
# SWAY_EXTRA_CONFIG holds more lines for its config.
sway_start() {
    e2e_require sway swaymsg
    if [[ $(id -u) == 0 ]]; then
        e2e_require setpriv
        SWAY_USER_PREFIX=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
        chown -R nobody:nogroup "$E2E_DIR" "$XDG_RUNTIME_DIR"
        chmod 755 "$E2E_DIR"
    fi
    chmod 700 "$XDG_RUNTIME_DIR"
    cat >"$E2E_DIR/sway.conf" <<'CONF'
output HEADLESS-1 resolution 1280x1024 position 0 0
xwayland disable
default_border normal
focus_on_window_activation focus
CONF
    # Settings that only the config file takes, such as xkb_capslock.
    printf '%s\n' "${SWAY_EXTRA_CONFIG:-}" >>"$E2E_DIR/sway.conf"
    export WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1
    unset DISPLAY
    e2e_spawn "${SWAY_USER_PREFIX[@]}" sway -c "$E2E_DIR/sway.conf"
    e2e_wait_for 20 "sway's IPC socket" sway_find_socket
    SWAYSOCK=$(sway_find_socket)
    export SWAYSOCK
    e2e_wait_for 20 "sway to answer" sway_as_user swaymsg -t get_version
    local socket
    socket=$(cd "$XDG_RUNTIME_DIR" && ls wayland-* | grep -v lock | head -n1)
    export WAYLAND_DISPLAY=$socket
    E2E_REPORTERS+=(sway_report_windows)
    E2E_SCREENSHOT_TO=sway_screenshot
}

# For the report of a failed run: the windows and the focus, and the screen.
sway_report_windows() {
    local tree
    tree=$(timeout 10 "${SWAY_USER_PREFIX[@]}" swaymsg -t get_tree -r) || { echo "sway does not answer"; return; }
    python3 -c 'import json, sys
def walk(node):
    if node.get("pid") and node.get("type") in ("con", "floating_con"):
        print("%s app_id=%s pid=%s title=%r" % ("FOCUSED" if node.get("focused") else "window ",
            node.get("app_id"), node.get("pid"), node.get("name")))
    elif node.get("focused"):
        print("FOCUSED %s %r (no window has the focus)" % (node.get("type"), node.get("name")))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' <<<"$tree"
}
sway_screenshot() {
    command -v grim >/dev/null || return 1
    timeout 20 "${SWAY_USER_PREFIX[@]}" grim "$E2E_DIR/screen.png" && cp "$E2E_DIR/screen.png" "$1"
}

sway_find_socket() {
    local socket
    socket=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -n1)
    [[ -n "$socket" ]] && echo "$socket"
}

# The titles of sway's windows, one a line, as "app_id<TAB>title".
sway_windows() {
    sway_as_user swaymsg -t get_tree -r \
        | python3 -c 'import json, sys
def walk(node):
    if node.get("pid") and node.get("type") in ("con", "floating_con"):
        print("%s\t%s" % (node.get("app_id"), node.get("name")))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}

sway_has_title() { sway_windows | cut -f2 | grep -qxF "$1"; }

# The title of the focused window.
sway_focused_title() {
    sway_as_user swaymsg -t get_tree -r \
        | python3 -c 'import json, sys
def walk(node):
    if node.get("focused"):
        print(node.get("name"))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}

# Starts foot with a title of its own, its terminal copying every key to a
# file as it comes (no line editing, no echo; Return arrives as LF).
sway_start_foot() {
    local title=$1 file=$2
    : >"$file"
    [[ $(id -u) == 0 ]] && chown nobody:nogroup "$file"
    e2e_spawn "${SWAY_USER_PREFIX[@]}" foot --title "$title" -- sh -c "stty -icanon -echo -ixon; exec cat >>'$file'"
    e2e_wait_for 20 "foot titled $title" sway_has_title "$title"
}

# Runs the driver inside the session.
sway_driver() { sway_as_user env -u QT_QPA_PLATFORM "$E2E_DRIVER" "$@"; }
