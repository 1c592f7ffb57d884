#!/usr/bin/env bash
# Delivery by paste inside a headless sway into geany and kate, timed until
# the editor's saved file holds all of the text (saved with control+s
# every 50 ms meanwhile, for every way alike; for the 99 x 99 table while
# the delivery runs, as after wl-copy's chord). Every run starts as a
# user's would: another window in front (a terminal standing in for the
# tool's), the editor behind it, its text all selected.
#   paste    the backend by the editor's own paste, from the call (it
#            activates the editor itself),
#   wl-copy  the same text put on the clipboard beforehand by wl-copy, then
#            what a user does to paste it: the editor focused (swaymsg
#            focus) and the same chord (Control+V), from the focus request,
#   keys     the backend typing it, from the call.
# paste and wl-copy take the 99 x 99 table; keys take minutes over that,
# so keys and paste are compared on a 20 x 20 table. Each runs BENCH_RUNS
# times (default 3); prints the medians, wl-copy's over paste (1 or more:
# paste is as fast) and keys over paste. Asserts nothing.
#   paste_wayland.sh WAYLAND_DRIVER
set -euo pipefail
source "$(dirname "$0")/../../tests/e2e/wayland/sway_lib.sh"

E2E_DRIVER=$1
runs=${BENCH_RUNS:-3}
e2e_require geany kate foot wl-copy wtype python3
e2e_begin
SWAY_EXTRA_CONFIG="focus_follows_mouse no"
sway_start
sway_seat_keyboard

# The window in front at the start of every run.
spawn_as_user foot --title "Tavix front" -- sh -c 'exec cat >/dev/null'
e2e_wait_for 20 "the window in front" has_title "Tavix front"

for size in 99x99 20x20; do
    driver print --table "$size" >"$E2E_DIR/$size.txt"
    saved <"$E2E_DIR/$size.txt" >"$E2E_DIR/$size.saved"
done
[[ $(id -u) == 0 ]] && chown nobody:nogroup "$E2E_DIR"/*.txt "$E2E_DIR"/*.saved

now() { date +%s.%N; }

# Seconds from start until the file holds the text; the editor's own last
# line break on saving counts as arrived.
until_saved() {
    local file=$1 expected=$2 start=$3
    while :; do
        driver ctrl s
        if cmp -s <(sed -z 's/\n$//' "$file") <(sed -z 's/\n$//' "$expected"); then
            python3 -c "import sys; print('%.3f' % ($(now) - $start))"
            return
        fi
        sleep 0.05
    done
}

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

printf '%-6s %-12s %s\n' editor way "seconds (median of $runs)"
for editor in geany kate; do
    file="$E2E_DIR/$editor.html"
    user_file "$file"
    if [[ $editor == geany ]]; then
        spawn_as_user env GDK_BACKEND=wayland geany -i "$file"
    else
        spawn_as_user env QT_QPA_PLATFORM=wayland kate -n "$file"
    fi
    e2e_wait_for 30 "$editor" eval '[[ -n "$(title_of $editor)" ]]'
    focused_is() { [[ "$(focused_title)" == "$1" ]]; }
    # By its app id: a title may still change as the editor settles.
    app=$(desktop_windows | awk -F'\t' -v app="$editor" 'tolower($1) ~ app { print $1; exit }')
    focus_editor() { as_user swaymsg "[app_id=\"^$app\$\"] focus" >/dev/null; }
    declare -A times=()
    for ((run = 0; run < runs; run++)); do
        for way in paste wl-copy paste-20x20 keys-20x20; do
            size=99x99
            [[ $way == *-20x20 ]] && size=20x20
            etitle=$(title_of "$editor")
            focus_editor
            driver ctrl a
            focus_title "Tavix front"
            e2e_wait_for 10 "the window in front" focused_is "Tavix front"
            # Copied beforehand, as a user's text is.
            [[ $way != wl-copy ]] || as_user sh -c "wl-copy <'$E2E_DIR/$size.saved'"
            start=$(now)
            deliverer=
            case $way in
            paste)
                # Timed to the same event as wl-copy: the text in the
                # file, not the end of the delivery, which puts the user's
                # clipboard back after the editor has read the text.
                driver deliver "$etitle" --file "$E2E_DIR/$size.txt" --way paste \
                    >/dev/null 2>&1 &
                deliverer=$!
                ;;
            paste* | keys*)
                driver deliver "$etitle" --file "$E2E_DIR/$size.txt" --way "${way%-20x20}" \
                    >/dev/null 2>&1
                ;;
            wl-copy)
                # Served until the next offer replaces it: an editor may read it twice.
                focus_editor
                driver ctrl v
                ;;
            esac
            times[$way]+="$(until_saved "$file" "$E2E_DIR/$size.saved" "$start") "
            [[ -z "$deliverer" ]] || wait "$deliverer"
        done
    done
    for way in paste wl-copy paste-20x20 keys-20x20; do
        m=$(tr ' ' '\n' <<<"${times[$way]}" | grep . | median)
        declare "m_$(tr -d -- -x <<<"$way")=$m"
        printf '%-6s %-12s %s\n' "$editor" "$way" "$m"
    done
    python3 -c "print('%-6s wl-copy/paste %.2f (99 x 99)   keys/paste %.2f (20 x 20)' % ('$editor', $m_wlcopy / $m_paste, $m_keys2020 / $m_paste2020))"
    unset times
done
