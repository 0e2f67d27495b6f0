#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, if any are missing.
set -euo pipefail

packages=(
    cmake make g++ pkg-config clang-format clang libclang-rt-14-dev
    libgtest-dev googletest libbenchmark-dev libglfw3-dev
    libx11-dev libgl-dev libgles-dev libegl-dev
    libgl1-mesa-dri libglx-mesa0 xvfb xauth x11-utils mesa-utils glmark2-es2-x11
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
    wine wine64
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# Wine needs its recommended X11 and GL libraries, so recommends are installed too.
$sudo apt-get install -y -qq "${missing[@]}" >/dev/null
