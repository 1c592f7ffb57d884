#!/usr/bin/env bash
# Characters per second until the last character has arrived in foot (as
# its terminal copies keys to a file) under a headless GNOME Shell, and
# whether the text arrived exactly: through the program's backend
# ("tavix": find, activate, batches with a focus check between them) and
# through a bare probe, the same keys in one call to the extension's
# virtual keyboard (the shell's limit). Both are timed from the call.
# Each runs BENCH_RUNS times (default 3); the ratio of the median times is
# printed per text. Prints a table; asserts nothing.
#   typing_gnome.sh WAYLAND_DRIVER TAVIX_EXTENSION_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/e2e/lib.sh"
source "$here/../../tests/e2e/gnome/gnome_lib.sh"

driver=$1
extension=$2
runs=${BENCH_RUNS:-3}
e2e_require foot python3
e2e_begin
gnome_start "$extension"
target="$E2E_DIR/typed.txt"
title="Bench target"
gnome_start_foot "$title" "$target"
foot_id=$(gnome_windows | awk -F'\t' -v title="$title" '$4 == title { print $1 }')

texts="$E2E_DIR/texts"
mkdir -p "$texts"
gnome_as_user env -u QT_QPA_PLATFORM "$driver" print --table 99x99 >"$texts/table-99x99.txt"
python3 -c 'import sys; sys.stdout.write("é ß € — “quoted” ‘x’ ñ Ω 中文 😀 … <p>Grüße</p>\r" * 125)' >"$texts/unicode.txt"
[[ $(id -u) == 0 ]] && chown -R nobody:nogroup "$texts"

now() { date +%s.%N; }
# A file's text as a GVariant string, as gdbus takes it.
gvariant_string() {
    python3 -c 'import sys
text = open(sys.argv[1], encoding="utf-8").read()
print("\x27" + text.replace("\\", "\\\\").replace("\x27", "\\\x27").replace("\n", "\\n").replace("\t", "\\t") + "\x27")' "$1"
}

# Runs one method on one text; prints characters, arrived, seconds, exact.
measure() {
    local method=$1 text=$2
    local expected="$E2E_DIR/expected.txt"
    tr '\r' '\n' <"$text" >"$expected"
    local bytes characters start end
    bytes=$(stat -c %s "$expected")
    characters=$(python3 -c 'import sys; print(len(open(sys.argv[1], encoding="utf-8").read()))' "$text")
    : >"$target"
    gnome_call Activate "$foot_id" >/dev/null
    start=$(now)
    case $method in
    tavix) gnome_as_user env -u QT_QPA_PLATFORM "$driver" deliver "$title" --file "$text" >/dev/null 2>&1 & ;;
    probe) gnome_call TypeText "$(gvariant_string "$expected")" >/dev/null & ;;
    esac
    local pid=$! deadline=$((SECONDS + 60))
    while (($(stat -c %s "$target") < bytes)) && ((SECONDS < deadline)); do
        sleep 0.005
    done
    end=$(now)
    wait "$pid" 2>/dev/null || true
    [[ $method == probe ]] && gnome_call RestoreKeyboard >/dev/null
    local exact=no arrived
    cmp -s "$target" "$expected" && exact=yes
    arrived=$(python3 -c 'import sys; print(len(open(sys.argv[1], encoding="utf-8", errors="ignore").read()))' "$target")
    printf '%s %s %s %s\n' "$characters" "$arrived" "$(python3 -c "print('%.3f' % ($end - $start))")" "$exact"
}

rate() { python3 -c "print('%.0f' % ($1 / $2))"; }
format='%-12s %-7s %7s %8s %9s %8s %-5s\n'
printf "$format" text method chars arrived seconds cps exact
for name in table-99x99 unicode; do
    declare -A seconds=([tavix]="" [probe]="")
    for ((run = 0; run < runs; run++)); do
        for method in tavix probe; do
            read -r characters arrived took exact < <(measure "$method" "$texts/$name.txt")
            printf "$format" "$name" "$method" "$characters" "$arrived" "$took" "$(rate "$characters" "$took")" "$exact"
            [[ $exact == yes ]] && seconds[$method]+=" $took"
        done
    done
    if [[ -n "${seconds[tavix]}" && -n "${seconds[probe]}" ]]; then
        # shellcheck disable=SC2086 # a list of numbers
        printf '%-12s tavix/probe, medians of %d runs: %.2f\n' "$name" "$runs" \
            "$(python3 -c 'import statistics, sys; t, b = (statistics.median(map(float, a.split())) for a in sys.argv[1:]); print(b / t)' \
                "${seconds[tavix]}" "${seconds[probe]}")"
    fi
done
