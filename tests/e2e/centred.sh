#!/usr/bin/env bash
# The main window and a dialog open centred on the screen by their outer
# frame, title bar and borders included, under a real window manager.
# Usage: centred.sh path/to/tavix
source "$(dirname "$0")/lib.sh"

tavix=$1
# Pixels the frame's centre may stand off the screen's (twips rounding).
readonly SLACK=2

e2e_require Xvfb openbox xdotool xprop xwininfo xdpyinfo dbus-daemon
e2e_begin
e2e_start_display

# The outer frame of a window as "left top width height".
outer_frame() {
    local info left right top bottom
    info=$(xwininfo -id "$1")
    IFS=', ' read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= *//')
    [[ "$left" =~ ^[0-9]+$ ]] || return 1
    awk -v l="$left" -v r="$right" -v t="$top" -v b="$bottom" '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
        END { print x - l, y - t, w + l + r, h + t + b }' <<<"$info"
}

screen_size() { xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }'; }

is_centred() {
    local frame screen x y w h sw sh
    frame=$(outer_frame "$1") || return 1
    read -r x y w h <<<"$frame"
    read -r sw sh < <(screen_size)
    (((2 * x + w - sw) ** 2 <= (2 * SLACK) ** 2 && (2 * y + h - sh) ** 2 <= (2 * SLACK) ** 2))
}

expect_centred() {
    local wid=$1 what=$2 deadline=$((SECONDS + 10))
    until is_centred "$wid"; do
        if ((SECONDS >= deadline)); then
            e2e_fail "$what is not centred: outer frame $(outer_frame "$wid" || echo unknown) on a screen of $(screen_size)"
        fi
        sleep 0.1
    done
    sleep 0.5 # and it stays there
    is_centred "$wid" || e2e_fail "$what moved off centre: outer frame $(outer_frame "$wid")"
    e2e_log "$what centred: outer frame $(outer_frame "$wid")"
}

e2e_start_tavix "$tavix"
expect_centred "$TAVIX_WID" "the main window"

tavix_click_button 1560 1680 675 # IMG
expect_centred "$(e2e_wait_window "Image")" "the image dialog"
echo "PASS: windows open centred"
