#!/usr/bin/env bash
# Installs what is missing, builds, and starts the tool. Without a display it
# runs the headless demo instead: the tool typing into mousepad under Xvfb.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/setup.sh"
"$here/build.sh"
tavix="$here/../build/src/tavix"
if [[ -n "${DISPLAY:-}" ]]; then
    exec "$tavix"
fi
echo "run: no DISPLAY; running the headless demo"
exec "$here/demo.sh" "$tavix"
