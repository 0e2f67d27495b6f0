#!/usr/bin/env bash
# Builds and tests everything: the Linux build, the Windows build under Wine and the
# Linux build with AddressSanitizer + UndefinedBehaviorSanitizer. Installs missing
# Debian packages and runs its own Xvfb, so it needs no display.
#   scripts/test.sh [linux] [sanitize] [windows] [fuzz]     (default: all four)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(linux sanitize windows fuzz)

scripts/install-deps.sh

eval "$(scripts/xvfb.sh start)"
cleanup() {
    scripts/wine-prefix.sh stop || true
    scripts/xvfb.sh stop || true
}
trap cleanup EXIT
echo "test.sh: Xvfb on $DISPLAY"

status=0
run_ctest() { # folder [ctest options...]
    local folder="$1"
    shift
    (cd "$folder" && ctest --output-on-failure --timeout 300 -j "$jobs" "$@") || status=1
}

for target in "${targets[@]}"; do
    echo "=== $target ==="
    case "$target" in
    linux)
        scripts/check-format.sh || status=1
        cmake -S . -B build/linux -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
        cmake --build build/linux -j "$jobs"
        run_ctest build/linux
        ;;
    sanitize)
        cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DES_SANITIZE=ON >/dev/null
        cmake --build build/sanitize -j "$jobs"
        export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
        run_ctest build/sanitize -LE "host|e2e|thirdparty"
        # The host driver's modules are unloaded before the leak check runs, so their
        # allocations cannot be told from ours: leak checking covers the tests without
        # a host context, the rest of AddressSanitizer covers all.
        ASAN_OPTIONS=detect_leaks=0 run_ctest build/sanitize -L "host|e2e"
        unset UBSAN_OPTIONS
        ;;
    windows)
        cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
        cmake --build build/windows -j "$jobs"
        scripts/check-dll-imports.sh build/windows/out || status=1
        eval "$(scripts/wine-prefix.sh start build/windows/wineprefix)"
        run_ctest build/windows
        scripts/wine-prefix.sh stop
        ;;
    fuzz)
        scripts/fuzz.sh 60 || status=1
        ;;
    *)
        echo "test.sh: unknown target $target" >&2
        exit 2
        ;;
    esac
done
exit $status
