#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private virtual X server, started here and stopped when
# the command ends. The server picks a free display number itself (-displayfd), so that test
# programs run in parallel never race for the same one. The server keeps its state between
# clients (-noreset), as a desktop's does.
set -euo pipefail

screen_size=${VELLIP_XVFB_SCREEN:-1280x1024x24}
runtime=$(mktemp -d "${TMPDIR:-/tmp}/vellip-xvfb-XXXXXX")
cleanup() {
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT

mkfifo "$runtime/display"
Xvfb -displayfd 3 -screen 0 "$screen_size" -nolisten tcp -noreset 3>"$runtime/display" 2>"$runtime/xvfb.log" &
xvfb_pid=$!

display_number=""
read -r -t 30 display_number <"$runtime/display" || true
if [ -z "$display_number" ]; then
    echo "the virtual X server did not start:" >&2
    cat "$runtime/xvfb.log" >&2
    exit 1
fi

export DISPLAY=":$display_number"
set +e
"$@"
status=$?
set -e
exit $status
