#!/usr/bin/env bash
# Starts or stops a private Xvfb on a free display.
#   eval "$(scripts/xvfb.sh start)"   exports DISPLAY and ES_XVFB_PID
#   scripts/xvfb.sh stop              stops the server started above
set -euo pipefail

case "${1:-}" in
start)
    for n in $(seq 90 140); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp +extension GLX >/dev/null 2>&1 &
        pid=$!
        for _ in $(seq 1 100); do
            if [ -e "/tmp/.X11-unix/X$n" ]; then
                echo "export DISPLAY=:$n ES_XVFB_PID=$pid"
                exit 0
            fi
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$pid" 2>/dev/null || true
    done
    echo "xvfb.sh: could not start Xvfb" >&2
    exit 1
    ;;
stop)
    if [ -n "${ES_XVFB_PID:-}" ]; then
        kill "$ES_XVFB_PID" 2>/dev/null || true
        wait "$ES_XVFB_PID" 2>/dev/null || true
    fi
    ;;
*)
    echo "usage: xvfb.sh start|stop" >&2
    exit 2
    ;;
esac
