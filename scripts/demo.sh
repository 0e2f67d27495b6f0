#!/usr/bin/env bash
# Builds and runs the demo. Uses the current X display when there is one, otherwise a
# private Xvfb. Extra arguments go to the demo (for example --frames 300, or
# --frames 60 --screenshot shot.png); relative paths are from the current folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/install-deps.sh
cmake -S . -B build/linux -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/linux -j "$(nproc 2>/dev/null || echo 2)" --target es-demo >/dev/null
cd - >/dev/null
args=("$@")
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    eval "$("$root/scripts/xvfb.sh" start)"
    trap '"$root/scripts/xvfb.sh" stop' EXIT
    echo "demo.sh: no display found, running on a private Xvfb ($DISPLAY)"
    # Nobody can close the window there, so it stops by itself unless told otherwise.
    [[ " $* " == *" --frames "* ]] || args=(--frames 300 "$@")
fi
"$root/build/linux/out/es-demo" "${args[@]}"
