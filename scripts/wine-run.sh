#!/usr/bin/env bash
# Runs a Windows test program under Wine; CTest uses it as the cross-compiling emulator.
# The prefix and server are prepared by scripts/wine-prefix.sh.
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export ES_NO_MESSAGE_BOX=1
exec wine "$@"
