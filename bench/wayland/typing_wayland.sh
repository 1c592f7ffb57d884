# Characters per second until the last character has arrived in foot (as
# its terminal copies keys to a file) or in mousepad (its file, saved with
# control+s once the typing has ended; the save is timed too), and
# whether the text arrived exactly, for the backend ("tavix"), wtype with
# the same text, and a bare burst of the same keys (the editor's limit).
# Timed two ways: from the call (the backend's deliver call or the burst's
# start, both connecting to the compositor first; wtype's start) and from
# the first key (after connecting, activating and handing the keymap over;
# wtype cannot tell). A run that has not finished within its time
# (WTYPE_LIMIT seconds for wtype, default 30) is rated by what arrived.
# The backend and the burst run BENCH_RUNS times (default 3), and the ratio
# of their median times is printed per text.
# Prints a table; asserts nothing.
#   typing_wayland.sh WAYLAND_DRIVER BURST_PROBE
set -euo pipefail
source "$(dirname "$0")/../../tests/e2e/wayland/sway_lib.sh"

E2E_DRIVER=$1
burst=$2
runs=${BENCH_RUNS:-3}
e2e_require foot mousepad wtype python3
e2e_begin
e2e_configure_editors
sway_start
# A keyboard that stays, as on a desktop with a real one.
sway_seat_keyboard
target="$E2E_DIR/typed.txt"
title="Bench target"
editor=foot

texts="$E2E_DIR/texts"
mkdir -p "$texts"
driver print --table 10x10 >"$texts/table-10x10.txt"
driver print --table 99x99 >"$texts/table-99x99.txt"
python3 -c 'import sys; sys.stdout.write("é ß € — “quoted” ‘x’ ñ Ω 中文 😀 … <p>Grüße</p>\r" * 40)' >"$texts/unicode.txt"
[[ $(id -u) == 0 ]] && chown -R nobody:nogroup "$texts"

now() { date +%s.%N; }
# Not ended, nor ended and not yet waited for.
running() { [[ "$(ps -o stat= -p "$1" 2>/dev/null)" == [^Z]* ]]; }

# Runs one method on one text; prints characters, seconds and exactness.
measure() {
    local method=$1 text=$2 limit=$3
    local expected="$E2E_DIR/expected.txt" start end
    tr '\r' '\n' <"$text" >"$expected"
    local bytes characters wtype_text
    bytes=$(stat -c %s "$expected")
    # $(...) would drop the last line break.
    wtype_text=$(cat "$expected"; printf x)
    wtype_text=${wtype_text%x}
    characters=$(python3 -c 'import sys; print(len(open(sys.argv[1], encoding="utf-8").read()))' "$text")
    # mousepad starts on an empty file and would ask before saving over one
    # changed behind its back.
    [[ $editor == mousepad ]] || : >"$target"
    as_user swaymsg "[title=\"$title\"] focus" >/dev/null
    local started="$E2E_DIR/started.txt"
    : >"$started"
    start=$(now)
    # Started directly (not through a shell function), so that $! is the
    # typing process itself and the kill below stops it.
    case $method in
    tavix) "${AS_USER[@]}" env -u QT_QPA_PLATFORM "$E2E_DRIVER" deliver "$title" --file "$text" \
        >"$E2E_DIR/result.txt" 2>"$started" & ;;
    wtype) "${AS_USER[@]}" wtype -- "$wtype_text" & ;;
    burst) "${AS_USER[@]}" "$burst" "$text" 2>"$started" & ;;
    esac
    local pid=$! deadline=$((SECONDS + limit))
    if [[ $editor == mousepad ]]; then
        while running "$pid" && ((SECONDS < deadline)); do
            sleep 0.005
        done
        kill "$pid" 2>/dev/null || true
        # A mousepad flooded with keys may have lost its connection and gone.
        if as_user swaymsg "[title=\"$title\"] focus" >/dev/null 2>&1; then
            driver ctrl s || true
        fi
        while has_title "*$title" && ((SECONDS < deadline + 30)); do
            sleep 0.005
        done
    else
        while (($(stat -c %s "$target") < bytes)) && ((SECONDS < deadline)); do
            sleep 0.005
        done
    fi
    end=$(now)
    if grep -q '^started=' "$started"; then
        start=$(sed -n 's/^started=//p' "$started")
    fi
    local first_key=""
    grep -q '^first_key=' "$started" && first_key=$(sed -n 's/^first_key=//p' "$started")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    local exact=no arrived
    cmp -s "$target" "$expected" && exact=yes
    arrived=$(python3 -c 'import sys; print(len(open(sys.argv[1], encoding="utf-8", errors="ignore").read()))' "$target")
    local from_keys=-
    [[ -n "$first_key" ]] && from_keys=$(python3 -c "print('%.3f' % ($end - $first_key))")
    printf '%s %s %s %s %s\n' "$characters" "$arrived" "$(python3 -c "print('%.3f' % ($end - $start))")" "$from_keys" "$exact"
}

# A fresh, empty mousepad for each run; foot again when a flood of keys
# has crashed it.
ensure_target() {
    if [[ $editor == mousepad ]]; then
        if [[ -n "${mousepad_pid:-}" ]] && kill -0 "$mousepad_pid" 2>/dev/null; then
            kill -TERM "$mousepad_pid" 2>/dev/null || true
            e2e_wait_for 10 "mousepad to close" eval "! has_title '$title'"
        fi
        user_file "$target"
        spawn_as_user env GDK_BACKEND=wayland mousepad "$target"
        mousepad_pid=$(e2e_last_pid)
        e2e_wait_for 20 "mousepad titled $title" has_title "$title"
        return
    fi
    has_title "$title" && return
    [[ -n "${foot_started:-}" ]] && e2e_log "foot is gone; starting it again"
    foot_started=1
    text_sink "$title" "$target"
}

rate() { [[ $2 == - ]] && echo - || python3 -c "print('%.0f' % ($1 / $2))"; }
format='%-12s %-7s %7s %8s %9s %8s %9s %8s %-5s\n'
printf "$format" text method chars arrived s-call cps-call s-keys cps-keys exact
for editor in ${BENCH_EDITORS:-foot mousepad}; do
    [[ $editor == mousepad ]] && title="$(basename "$target") - Mousepad"
    echo "$editor:"
    for name in table-10x10 table-99x99 unicode; do
        declare -A seconds=([tavix]="" [burst]="")
        for ((run = 0; run < runs; run++)); do
            for method in tavix burst wtype; do
                # wtype once; a burst the editor did not survive, once.
                [[ $method == wtype ]] && ((run > 0)) && continue
                [[ $method == burst && $run -gt 0 && -z "${seconds[burst]}" ]] && continue
                limit=120
                [[ $method == burst ]] && limit=30
                [[ $method == wtype ]] && limit=${WTYPE_LIMIT:-30}
                ensure_target
                read -r characters arrived from_call from_keys exact < <(measure "$method" "$texts/$name.txt" "$limit")
                printf "$format" "$name" "$method" "$characters" "$arrived" "$from_call" "$(rate "$arrived" "$from_call")" \
                    "$from_keys" "$(rate "$arrived" "$from_keys")" "$exact"
                [[ $exact == yes && $method != wtype ]] && seconds[$method]+=" $from_call"
            done
        done
        if [[ -n "${seconds[tavix]}" && -n "${seconds[burst]}" ]]; then
            # shellcheck disable=SC2086 # a list of numbers
            printf '%-12s tavix/burst from the call, medians of %d runs: %.2f\n' "$name" "$runs" \
                "$(python3 -c 'import statistics, sys; t, b = (statistics.median(map(float, a.split())) for a in sys.argv[1:]); print(b / t)' \
                    "${seconds[tavix]}" "${seconds[burst]}")"
        fi
    done
done
