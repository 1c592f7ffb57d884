#!/usr/bin/env bash
# Characters per second until the last character has arrived, and whether
# the text arrived exactly, under a headless GNOME Shell, per target: foot
# (its terminal copies keys to a file), a Qt window (it writes its text to
# a file as it changes) and gnome-text-editor (read back from the file it
# saves on Control+S right after the call returns, for both methods).
# Through the program's backend ("tavix": find, activate, paced batches
# with a focus check between them) and through a bare probe, the same keys
# in one call to the extension's virtual keyboard (the shell's limit). Both
# are timed from the call. Each runs BENCH_RUNS times (default 3); the
# ratio of the median times is printed per target and text. Prints a
# table; asserts nothing. BENCH_TARGETS picks some of "foot qt gtk".
#   typing_gnome.sh WAYLAND_DRIVER QT_TARGET TAVIX_EXTENSION_DIR
set -euo pipefail
source "$(dirname "$0")/../../tests/e2e/gnome/gnome_lib.sh"

E2E_DRIVER=$1
qt_target=$2
extension=$3
runs=${BENCH_RUNS:-3}
e2e_require foot gnome-text-editor python3
e2e_begin
gnome_start "$extension"

foot_file="$E2E_DIR/foot.txt"
qt_file="$E2E_DIR/qt.txt"
gtk_file="$E2E_DIR/gtk.txt"
# An editor flooded with keys loses its connection to the shell: then it
# gets a new one.
start_target() {
    case $1 in
    foot) text_sink "Bench foot" "$foot_file" ;;
    qt)
        user_file "$qt_file"
        spawn_as_user env QT_QPA_PLATFORM=wayland "$qt_target" "Bench Qt" "$qt_file"
        e2e_wait_for 20 "the Qt window" has_title "Bench Qt"
        ;;
    gtk)
        user_file "$gtk_file"
        spawn_as_user env GSK_RENDERER=cairo gnome-text-editor --standalone "$gtk_file"
        e2e_wait_for 30 "gnome-text-editor" eval '[[ -n "$(gnome_window_id gtk.txt)" ]]'
        ;;
    esac
}
for target in ${BENCH_TARGETS:-foot qt gtk}; do
    start_target "$target"
done

texts="$E2E_DIR/texts"
mkdir -p "$texts"
driver print --table 99x99 >"$texts/table-99x99.txt"
python3 -c 'import sys; sys.stdout.write("é ß € — “quoted” ‘x’ ñ Ω 中文 😀 … <p>Grüße</p>\r" * 125)' >"$texts/unicode.txt"
[[ $(id -u) == 0 ]] && chown -R nobody:nogroup "$texts"

now() { date +%s.%N; }
# A file's text as the extension's key symbols, a GVariant array a line, in
# runs that each fit in one argument of gdbus (as gnome_keysyms makes them).
keysym_runs() {
    python3 -c 'import sys
keys = {"\n": 0xff0d, "\t": 0xff09}
text = open(sys.argv[1], encoding="utf-8").read()
syms = [keys.get(c, ord(c) if ord(c) < 0x100 else ord(c) | 0x1000000) for c in text]
for i in range(0, len(syms), 12000):
    print("@au [%s]" % ", ".join(map(str, syms[i:i + 12000])))' "$1"
}
# Types the runs one call after the other, as fast as the shell takes them.
probe_type() {
    local run
    while IFS= read -r run; do gnome_call TypeKeys "$run" || return; done <"$1"
}

# The target's file and title.
file_of() { case $1 in foot) echo "$foot_file" ;; qt) echo "$qt_file" ;; gtk) echo "$gtk_file" ;; esac; }
title_of() { case $1 in foot) echo "Bench foot" ;; qt) echo "Bench Qt" ;; gtk) echo "gtk.txt" ;; esac; }

# Empties the target, which has the focus.
empty_target() {
    local target=$1 file
    file=$(file_of "$target")
    case $target in
    foot) : >"$file" ;;
    qt) gnome_press $GNOME_KEY_CTRL+$GNOME_KEY_A $GNOME_KEY_BACKSPACE ;;
    gtk) gnome_press $GNOME_KEY_CTRL+$GNOME_KEY_A $GNOME_KEY_BACKSPACE $GNOME_KEY_CTRL+$GNOME_KEY_S ;;
    esac
    e2e_wait_for 10 "$target to empty" eval "[[ ! -s '$file' ]]"
}

# Runs one method on one text into one target; prints characters, arrived,
# seconds, exact.
measure() {
    local target=$1 method=$2 text=$3
    local expected="$E2E_DIR/expected.txt" file title
    file=$(file_of "$target")
    title=$(title_of "$target")
    [[ -n "$(gnome_window_id "$title")" ]] || start_target "$target"
    local keys="$E2E_DIR/keys.txt"
    tr '\r' '\n' <"$text" >"$keys"
    cp "$keys" "$expected"
    keysym_runs "$keys" >"$E2E_DIR/runs.txt"
    # gnome-text-editor ends the file it saves with a line break.
    [[ $target != gtk ]] || echo >>"$expected"
    local bytes characters start end
    bytes=$(stat -c %s "$expected")
    characters=$(python3 -c 'import sys; print(len(open(sys.argv[1], encoding="utf-8").read()))' "$text")
    gnome_call Activate "$(gnome_window_id "$title")" >/dev/null
    empty_target "$target"
    start=$(now)
    case $method in
    tavix) driver deliver "$title" --file "$text" >/dev/null 2>&1 & ;;
    probe) probe_type "$E2E_DIR/runs.txt" >/dev/null 2>&1 & ;;
    esac
    local pid=$! deadline=$((SECONDS + 90))
    if [[ $target == gtk ]]; then
        wait "$pid" 2>/dev/null || true
        [[ -z "$(gnome_window_id "$title")" ]] || gnome_press $GNOME_KEY_CTRL+$GNOME_KEY_S
    fi
    while (($(stat -c %s "$file") < bytes)) && ((SECONDS < deadline)) && [[ -n "$(gnome_window_id "$title")" ]]; do
        sleep 0.005
    done
    end=$(now)
    wait "$pid" 2>/dev/null || true
    [[ $method == probe ]] && gnome_call RestoreKeyboard >/dev/null
    local exact=no arrived
    cmp -s "$file" "$expected" && exact=yes
    [[ -n "$(gnome_window_id "$title")" ]] || exact=lost
    arrived=$(python3 -c 'import sys; print(len(open(sys.argv[1], encoding="utf-8", errors="ignore").read()))' "$file")
    printf '%s %s %s %s\n' "$characters" "$arrived" "$(python3 -c "print('%.3f' % ($end - $start))")" "$exact"
}

rate() { python3 -c "print('%.0f' % ($1 / $2))"; }
format='%-6s %-12s %-7s %7s %8s %9s %8s %-5s\n'
printf "$format" target text method chars arrived seconds cps exact
for target in ${BENCH_TARGETS:-foot qt gtk}; do
    for name in table-99x99 unicode; do
        declare -A seconds=([tavix]="" [probe]="")
        for ((run = 0; run < runs; run++)); do
            for method in tavix probe; do
                read -r characters arrived took exact < <(measure "$target" "$method" "$texts/$name.txt")
                printf "$format" "$target" "$name" "$method" "$characters" "$arrived" "$took" "$(rate "$characters" "$took")" "$exact"
                [[ $exact == yes ]] && seconds[$method]+=" $took"
            done
        done
        if [[ -n "${seconds[tavix]}" && -n "${seconds[probe]}" ]]; then
            # shellcheck disable=SC2086 # a list of numbers
            printf '%-6s %-12s tavix/probe, medians of %d runs: %.2f\n' "$target" "$name" "$runs" \
                "$(python3 -c 'import statistics, sys; t, b = (statistics.median(map(float, a.split())) for a in sys.argv[1:]); print(b / t)' \
                    "${seconds[tavix]}" "${seconds[probe]}")"
        else
            printf '%-6s %-12s tavix/probe: no ratio, one of them never arrived exactly\n' "$target" "$name"
        fi
    done
done
