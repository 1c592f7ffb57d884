# sway for desktop.sh: a private headless sway (no input devices, software
# rendering, 1280x1024). Sourced by the tests (with desktop.sh, lib.sh
# and cases.sh); start it after e2e_begin. Needs bash.

source "${BASH_SOURCE[0]%/*}/../desktop.sh"

SWAYSOCK=""

# Starts sway in $E2E_DIR and waits for its Wayland and IPC sockets;
# SWAY_EXTRA_CONFIG holds more lines for its config.
sway_start() {
    e2e_require sway swaymsg
    desktop_use sway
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
    spawn_as_user sway -c "$E2E_DIR/sway.conf"
    e2e_wait_for 20 "sway's IPC socket" sway_find_socket
    SWAYSOCK=$(sway_find_socket)
    export SWAYSOCK
    e2e_wait_for 20 "sway to answer" as_user swaymsg -t get_version
    local socket
    socket=$(cd "$XDG_RUNTIME_DIR" && ls wayland-* | grep -v lock | head -n1)
    export WAYLAND_DISPLAY=$socket
    E2E_REPORTERS+=(sway_report_windows)
    E2E_SCREENSHOT_TO=sway_screenshot
}

# For the report of a failed run: the windows and the focus, and the screen.
sway_report_windows() {
    local tree
    tree=$(timeout 10 "${AS_USER[@]}" swaymsg -t get_tree -r) || { echo "sway does not answer"; return; }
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
    timeout 20 "${AS_USER[@]}" grim "$E2E_DIR/screen.png" && cp "$E2E_DIR/screen.png" "$1"
}

sway_find_socket() {
    local socket
    socket=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -n1)
    [[ -n "$socket" ]] && echo "$socket"
}

# sway's windows, one a line, as "app_id<TAB>1 if focused<TAB>title".
sway_windows() {
    as_user swaymsg -t get_tree -r \
        | python3 -c 'import json, sys
def walk(node):
    if node.get("pid") and node.get("type") in ("con", "floating_con"):
        print("%s\t%d\t%s" % (node.get("app_id"), node.get("focused"), node.get("name")))
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))'
}

# The window with exactly this title.
sway_focus_command() {
    printf "swaymsg '[title=\"^%s\$\"] focus'" "$(printf '%s' "$1" | sed 's/[][().*^$+?{}|\\]/\\&/g')"
}

# A keyboard that stays on the seat, as on a desktop (wtype holding one):
# keys of a keyboard that comes and goes with each delivery reach a window
# only once it has bound that keyboard, which a busy editor may not have
# done yet.
# Text into the window that has the focus, as keys (desktop.sh).
sway_type() { as_user wtype "$1"; }
sway_seat_keyboard() { spawn_as_user wtype -s 86400000; }

sway_set_layout() { as_user swaymsg "input type:keyboard xkb_layout $1" >/dev/null; }
