#!/usr/bin/env bash
# A tool that fails to start makes the run fail with a report that says why,
# from the log alone: one that ends says how (exit status or signal) and
# what it wrote, one that hangs without a window shows its state; neither
# waits out a fixed time first. A run that outlasts its time limit reports
# too, before ctest would kill it without a word. Each case is a run of lib.sh of its own,
# with a stand-in for the tool.
# Usage: start_failures.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

for program in Xvfb openbox xdotool xprop xwininfo xdpyinfo dbus-daemon; do
    command -v "$program" >/dev/null 2>&1 && continue
    [[ -z "${CI:-}" ]] || { echo "FAIL: $program is not installed although scripts/setup.sh ran" >&2; exit 1; }
    echo "SKIP: $program is not installed (scripts/setup.sh installs it)" >&2
    exit 77
done

work=$(mktemp -d "${E2E_WORKDIR:-${TMPDIR:-/tmp}}/tavix-start.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Stand-ins: one that gives up with a message, one that crashes, one that
# never opens a window and does nothing, one that keeps busy without one.
cat >"$work/exits" <<'EOF'
#!/bin/sh
echo "stand-in: cannot open the library" >&2
exit 3
EOF
cat >"$work/crashes" <<'EOF'
#!/bin/sh
echo "stand-in: about to crash" >&2
kill -SEGV $$
EOF
cat >"$work/hangs" <<'EOF'
#!/bin/sh
echo "stand-in: waiting for nothing" >&2
exec sleep 600
EOF
cat >"$work/slow" <<'EOF'
#!/bin/sh
echo "stand-in: busy for ever" >&2
exec sh -c 'while :; do :; done'
EOF
chmod +x "$work/exits" "$work/crashes" "$work/hangs" "$work/slow"

failures=0
# Runs one start of a stand-in; its log must hold every given line.
expect_report() {
    local stand_in=$1 log="$work/$1.log"
    shift
    local status=0
    # Screenshots and folders of these runs go with the work folder.
    E2E_WORKDIR=$work E2E_START_IDLE_SECONDS=2 E2E_TIME_LIMIT=${E2E_TIME_LIMIT:-} bash -c 'source "$1/lib.sh"; e2e_begin; e2e_start_display; e2e_start_tavix "$2"' \
        _ "$here" "$work/$stand_in" >"$log" 2>&1 || status=$?
    if ((status == 0)); then
        echo "FAIL: $stand_in: the run went on as if the tool had started" >&2
        failures=$((failures + 1))
        return
    fi
    local line
    for line in "$@"; do
        grep -qF -- "$line" "$log" && continue
        echo "FAIL: $stand_in: the log lacks '$line'; it was:" >&2
        sed 's/^/    /' "$log" >&2
        failures=$((failures + 1))
        return
    done
    echo "-- ok: $stand_in: $(grep -m1 '^FAIL' "$log")" >&2
}

report_start="==== what the run saw when it failed"
expect_report exits "FAIL: the tool ended before its window opened (exit status 3)" "$report_start" \
    "stand-in: cannot open the library" "the tool (pid" "---- e2e_report_x11_windows" "---- screenshot: "
expect_report crashes "FAIL: the tool ended before its window opened (killed by SIGSEGV)" "$report_start" \
    "stand-in: about to crash"
expect_report hangs "FAIL: the tool's window did not open: the tool did nothing for 2s without its window" \
    "$report_start" "stand-in: waiting for nothing" "sleep 600 , state S" "---- e2e_report_x11_windows"

# A run that outlasts its time limit fails with the report before ctest
# would kill it without one.
E2E_TIME_LIMIT=2 expect_report slow "FAIL: the run outlasted its 2s (ctest would have killed it without a report)" \
    "$report_start" "stand-in: busy for ever"

((failures == 0)) || exit 1
echo "PASS: a tool that ends or hangs at its start fails the run with a report that says so"
