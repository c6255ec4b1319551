#!/usr/bin/env bash
# Runs a test program on a virtual X display of its own and returns the program's status. The
# server picks a free display number itself and reports it (-displayfd), so test programs that
# start side by side, in this build or in another checkout, never compete for one number. The
# server keeps what its clients created when the last of them disconnects (-noreset), as a
# desktop's server does.
set -euo pipefail

folder=$(mktemp -d)
server=""

cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$folder"
}
trap cleanup EXIT

mkfifo "$folder/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$folder/display" 2>"$folder/log" &
server=$!

if ! read -r number <"$folder/display"; then
    echo "the virtual display did not start:" >&2
    cat "$folder/log" >&2
    exit 1
fi

DISPLAY=":$number" "$@"
