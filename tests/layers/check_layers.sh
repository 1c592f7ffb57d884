#!/usr/bin/env bash
# The source folders are layers: a file may include its own layer and the
# ones below it, never one above; nothing includes the application shell.
#   platform < common < delivery < snippets, dialogs, store, editors < app
# Inside platform/, each folder but shared/ is one desktop's backend: it may
# include shared/ and the files directly in platform/, never another
# desktop's folder; shared/ includes no desktop's folder.
set -euo pipefail
src="${1:-$(cd "$(dirname "$0")/../../src" && pwd)}"

rank() {
    case "$1" in
    platform) echo 0 ;;
    common) echo 1 ;;
    delivery) echo 2 ;;
    snippets | dialogs | store | editors) echo 3 ;;
    app) echo 4 ;;
    *) echo -1 ;;
    esac
}

# The platform/ folder a path lies in ("" for a file directly in platform/).
desktop_of() {
    local path=${1#platform/}
    [[ "$1" == platform/* && "$path" == */* ]] && echo "${path%%/*}" || echo ""
}

status=0
while IFS= read -r -d '' file; do
    own="${file#"$src"/}"
    own_desktop=$(desktop_of "$own")
    own="${own%%/*}"
    own_rank=$(rank "$own")
    while IFS= read -r included; do
        included_desktop=$(desktop_of "$included")
        if [[ -n "$own_desktop" && -n "$included_desktop" && "$included_desktop" != shared
            && "$included_desktop" != "$own_desktop" ]]; then
            echo "layers: ${file#"$src"/} (platform/$own_desktop) includes $included (platform/$included_desktop)" >&2
            status=1
        fi
        layer="${included%%/*}"
        layer_rank=$(rank "$layer")
        ((layer_rank < 0)) && continue
        if [[ "$layer" == app && "$own" != app ]] || ((layer_rank > own_rank)); then
            echo "layers: ${file#"$src"/} ($own) includes $included ($layer)" >&2
            status=1
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" \( -name '*.h' -o -name '*.cpp' \) -print0)
exit $status
