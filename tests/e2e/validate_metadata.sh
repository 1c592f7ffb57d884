#!/usr/bin/env bash
# The desktop entry and the AppStream metadata pass their validators.
# Usage: validate_metadata.sh path/to/data
set -euo pipefail
data=$1
for program in desktop-file-validate appstreamcli; do
    command -v "$program" >/dev/null || {
        echo "SKIP: $program is not installed (scripts/setup.sh installs it)" >&2
        exit 77
    }
done
# The entry as an install writes it, Exec= the installed program.
entry=$(mktemp -d)/tavix.desktop
trap 'rm -rf "$(dirname "$entry")"' EXIT
sed 's|@TAVIX_EXEC@|/usr/bin/tavix|' "$data/tavix.desktop.in" >"$entry"
desktop-file-validate "$entry"
appstreamcli validate --no-net "$data"/*.metainfo.xml
grep -qx 'Categories=Development;WebDevelopment;' "$entry"
