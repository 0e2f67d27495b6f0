#!/usr/bin/env bash
# Prepares or shuts down the Wine prefix used by the Windows tests.
#   eval "$(scripts/wine-prefix.sh start FOLDER)"   exports WINEPREFIX, starts the server
#   scripts/wine-prefix.sh stop                     stops the server of $WINEPREFIX
# Wine's background processes must not hold the caller's output open, so everything
# they print goes to /dev/null.
set -euo pipefail

case "${1:-}" in
start)
    prefix="$(mkdir -p "$2" && cd "$2" && pwd)"
    export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    wineserver -p >/dev/null 2>&1 </dev/null
    wineboot -i >/dev/null 2>&1 </dev/null
    # A crash must end the program, not wait for someone to close a dialog.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        >/dev/null 2>&1 </dev/null
    echo "export WINEPREFIX='$prefix'"
    ;;
stop)
    [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 </dev/null || true
    ;;
*)
    echo "usage: wine-prefix.sh start FOLDER | stop" >&2
    exit 2
    ;;
esac
