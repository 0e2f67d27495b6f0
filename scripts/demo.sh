#!/usr/bin/env bash
# Builds and runs the demo. Uses the current X display when there is one, otherwise a
# private Xvfb. Extra arguments go to the demo (for example --frames 300).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/linux -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/linux -j "$(nproc 2>/dev/null || echo 2)" --target es-demo >/dev/null
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    eval "$(scripts/xvfb.sh start)"
    trap 'scripts/xvfb.sh stop' EXIT
    echo "demo.sh: no display found, running on a private Xvfb ($DISPLAY)"
fi
build/linux/out/es-demo "$@"
