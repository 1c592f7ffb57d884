#!/usr/bin/env bash
# Checks the headless demo's saved page (scripts/run.sh without a DISPLAY):
# New HTML, H1, UL and the 2 x 2 table with caption Sales and a border, each
# followed by the Enter the demo presses.
# Usage: tests/demo/check_page.sh [build/demo/page.html]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
page=${1:-$here/../../build/demo/page.html}
[[ -f "$page" ]] || {
    echo "FAIL: no demo page at $page" >&2
    exit 1
}
# New HTML comes first; the golden file's last newline is the Enter after it.
expected=$(mktemp)
trap 'rm -f "$expected"' EXIT
cat "$here/../golden/new-html.txt" "$here/expected-after-new-html.html" >"$expected"
if ! cmp -s "$expected" "$page"; then
    echo "FAIL: the demo's page differs from tests/golden/new-html.txt + tests/demo/expected-after-new-html.html:" >&2
    diff -u "$expected" "$page" >&2 || true
    exit 1
fi
echo "demo page: as expected"
