#!/usr/bin/env bash
# Characters per second until the 99 x 99 table (and a 10 x 10 one) has
# arrived in mousepad (GTK) inside a headless KWin, and whether it arrived
# exactly, for the program's backend ("tavix") and a bare fake input probe
# sending the same key codes, in the same run. Timed from the call (both
# connect to KWin first) until KWin has taken every key ("sent") and until
# mousepad has saved the text ("arrived": control+s once the typing has
# ended; the editor inserts keys slower than KWin passes them on, and the
# save is timed too). Not featherpad: the bare probe does not wait for an
# editor at rest, and a Qt editor it sends tens of thousands of keys loses
# its connection. Each runs BENCH_RUNS times (default 3); the ratio
# of the median arrival times is printed per text.
# Prints a table; asserts nothing.
#   typing_kde.sh WAYLAND_DRIVER KWIN_TOOL PROBE
set -euo pipefail
source "$(dirname "$0")/../../tests/e2e/kde/kde_lib.sh"

runs=${BENCH_RUNS:-3}
e2e_require mousepad python3
e2e_begin
e2e_configure_editors
mkdir -p "$E2E_DIR/bin"
cp "$1" "$3" "$E2E_DIR/bin/"
E2E_DRIVER="$E2E_DIR/bin/$(basename "$1")"
probe="$E2E_DIR/bin/$(basename "$3")"
kde_start us "$2" "$E2E_DRIVER" "$probe"

texts="$E2E_DIR/texts"
mkdir -p "$texts"
driver print --table 10x10 >"$texts/table-10x10.txt"
driver print --table 99x99 >"$texts/table-99x99.txt"
[[ $(id -u) == 0 ]] && chown -R nobody:nogroup "$texts"

target="$E2E_DIR/typed.txt"
user_file "$target"
spawn_as_user env GDK_BACKEND=wayland mousepad "$target"
e2e_wait_for 20 "mousepad" eval 'kde_windows | grep -qi "^[^\t]*mousepad"'
app=$(kde_windows | awk -F'\t' 'tolower($1) ~ /mousepad/ { print $1; exit }')
title=$(kde_windows | awk -F'\t' 'tolower($1) ~ /mousepad/ { print $3; exit }')

now() { date +%s.%N; }

# Runs one method on one text; prints characters, seconds and exactness.
measure() {
    local method=$1 text=$2
    local expected="$E2E_DIR/expected.txt" start sent end
    tr '\r' '\n' <"$text" >"$expected"
    local characters
    characters=$(python3 -c 'import sys; print(len(open(sys.argv[1], encoding="utf-8").read()))' "$text")
    kde_tool activate "$title"
    kde_tool ctrl a
    local started="$E2E_DIR/started.txt"
    start=$(now)
    case $method in
    tavix) driver deliver "$title" --file "$text" >"$E2E_DIR/result.txt" \
        2>"$started" ;;
    probe) as_user "$probe" "$text" 2>"$started" ;;
    esac
    sent=$(now)
    grep -q '^started=' "$started" && start=$(sed -n 's/^started=//p' "$started")
    kde_tool ctrl s
    local deadline=$((SECONDS + 600))
    until kde_windows | grep -qxF "$app"$'\t1\t'"$title" || ((SECONDS > deadline)); do
        sleep 0.005
    done
    end=$(now)
    local exact=no
    cmp -s "$target" "$expected" && exact=yes
    printf '%s %s %s %s\n' "$characters" "$(python3 -c "print('%.3f' % ($sent - $start))")" \
        "$(python3 -c "print('%.3f' % ($end - $start))")" "$exact"
}

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

printf '%-16s %-6s %10s %8s %10s %8s %10s %6s\n' text method characters sent chars/s arrived chars/s exact
for text in "$texts"/table-10x10.txt "$texts"/table-99x99.txt; do
    name=$(basename "$text" .txt)
    declare -A times=()
    for method in tavix probe; do
        times[$method]=""
        for ((run = 1; run <= runs; run++)); do
            read -r characters sent seconds exact < <(measure "$method" "$text")
            printf '%-16s %-6s %10s %8s %10.0f %8s %10.0f %6s\n' "$name" "$method" "$characters" "$sent" \
                "$(python3 -c "print($characters / $sent)")" "$seconds" "$(python3 -c "print($characters / $seconds)")" \
                "$exact"
            times[$method]+="$seconds"$'\n'
        done
    done
    tavix_median=$(printf '%s' "${times[tavix]}" | median)
    probe_median=$(printf '%s' "${times[probe]}" | median)
    printf '%-16s speed of the program against the bare probe (median times): %.2f\n' "$name" \
        "$(python3 -c "print($probe_median / $tavix_median)")"
done
