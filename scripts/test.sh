#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit tests
# offscreen and the end-to-end tests under their own X servers.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/setup.sh"
"$here/build.sh"
exec ctest --test-dir "$here/../build" --output-on-failure --parallel "$(nproc)"
