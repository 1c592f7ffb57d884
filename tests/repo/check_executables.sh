#!/usr/bin/env bash
# Every script that is run directly must be committed with its run bit, or a
# fresh clone stops with "Permission denied": each *.sh and each file that
# starts with "#!". Skipped (77) outside a git checkout.
set -euo pipefail
cd "$(dirname "$0")/../.."
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || {
    echo "SKIP: not a git checkout" >&2
    exit 77
}
bad=()
while read -r mode _ _ path; do
    [[ "$mode" == 100755 ]] && continue
    if [[ "$path" == *.sh ]] || { [[ -f "$path" ]] && [[ "$(head -c 2 "$path")" == '#!' ]]; }; then
        bad+=("$path")
    fi
done < <(git ls-files -s)
if ((${#bad[@]})); then
    echo "FAIL: committed without the run bit (git update-index --chmod=+x):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "all scripts committed executable"
