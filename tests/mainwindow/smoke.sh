#!/bin/sh
# Starts the real quorvel under a virtual X server, waits until its main
# window "Quorvel v1.7" is mapped, closes it as a window manager would, and
# expects the program to end by itself with status 0.
# Usage: smoke.sh QUORVEL X11_CLOSE_WINDOW
set -u
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is missing: install the xvfb and xauth packages" >&2
    exit 1
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
    "$1" &
    pid=$!
    if ! "$2" "Quorvel v1.7" 30; then
        kill "$pid" 2>/dev/null
        wait "$pid"
        exit 1
    fi
    # The close must end the program; give it 20 seconds.
    i=0
    while kill -0 "$pid" 2>/dev/null && [ "$i" -lt 200 ]; do
        sleep 0.1
        i=$((i + 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "quorvel still runs after its main window was closed" >&2
        kill "$pid"
        wait "$pid"
        exit 1
    fi
    wait "$pid"
    status=$?
    echo "quorvel exited with status $status"
    exit "$status"
' smoke "$1" "$2"
