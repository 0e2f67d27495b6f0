#!/usr/bin/env bash
# Measures the emulator against the host driver and Mesa's native ES driver on this
# machine, on its own Xvfb. Prints numbers only; nothing here passes or fails.
#   1. call_cost_bench: time per call of representative entry points, emulator / host
#   2. rss_probe: resident memory of a first context (host GL, emulator, native ES)
#   3. glmark2-es2: a short fixed scene list, native and emulator interleaved
#
#   scripts/bench.sh [rounds]            (default 3 glmark2 rounds per side)
# Environment: BENCH_MIN_TIME (seconds per call-cost benchmark, default 0.5),
#   BENCH_REPETITIONS (call-cost repetitions, median kept, default 3),
#   GLMARK2_SCENES (default "-b build -b texture -b shading"), GLMARK2_SIZE (320x240),
#   GLMARK2_DURATION (seconds per scene, default 2), GLMARK2_OPTIONS (more glmark2
#   options for both sides, e.g. --off-screen), BENCH_BUILD_DIR (build/linux).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
rounds="${1:-3}"
jobs="$(nproc 2>/dev/null || echo 2)"
build="${BENCH_BUILD_DIR:-build/linux}"
out="$root/$build/out"

if ! command -v glmark2-es2 >/dev/null; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get install -y -qq glmark2-es2-x11 >/dev/null
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" --target call_cost_bench rss_probe EGL GLESv2

eval "$(scripts/xvfb.sh start)"
trap 'scripts/xvfb.sh stop || true' EXIT
echo "bench.sh: Xvfb on $DISPLAY"

# The library's start-up lines (loader notices) go to standard output without a line
# end; they are kept out of the tables.
echo
echo "=== Cost per call (emulator / direct host call) ==="
"$out/call_cost_bench" --benchmark_min_time="${BENCH_MIN_TIME:-0.5}" \
    --benchmark_repetitions="${BENCH_REPETITIONS:-3}" --benchmark_report_aggregates_only=true \
    --benchmark_color=false 2>/dev/null | sed -n '/^entry point/,$p'

echo
echo "=== Resident memory of a first context ==="
growth() { "$@" 2>/dev/null | awk '$1 == "growth" { print $2 }'; }
system_egl="libEGL.so.1"
host_kib="$(growth "$out/rss_probe" host)"
native_kib="$(growth "$out/rss_probe" egl "$system_egl")"
emulator_kib="$(growth "$out/rss_probe" egl "$out/libEGL.so.1")"
sequence_lines="$("$out/rss_probe" sequence "$out/libEGL.so.1" 2>/dev/null | grep -o 'rss .*' || true)"
awk -v host="$host_kib" -v native="$native_kib" -v emulator="$emulator_kib" 'BEGIN {
    printf "host GL context (libGL, GLX):        %7.1f MiB\n", host / 1024
    printf "native ES context (Mesa EGL):        %7.1f MiB\n", native / 1024
    printf "emulator ES context (libEGL+GLESv2): %7.1f MiB\n", emulator / 1024
    printf "emulator extra beyond the host GL:   %7.1f MiB\n", (emulator - host) / 1024
    printf "emulator extra beyond native ES:     %7.1f MiB\n", (emulator - native) / 1024
}'
echo "one process, host context first, then the emulator's:"
echo "$sequence_lines" | sed 's/^/  /'

echo
echo "=== glmark2-es2 (native Mesa ES and the emulator, interleaved) ==="
scenes="${GLMARK2_SCENES:--b build -b texture -b shading}"
duration="${GLMARK2_DURATION:-2}"
# Each scene runs for `duration` seconds.
scene_args=()
for word in $scenes; do
    if [ "$word" = "-b" ]; then
        scene_args+=("$word")
    else
        scene_args+=("$word:duration=$duration")
    fi
done
glmark2_options=(-s "${GLMARK2_SIZE:-320x240}" ${GLMARK2_OPTIONS:-})
run_glmark2() { # side [glmark2 options...]
    local side="$1" library_path=""
    shift
    [ "$side" = emulator ] && library_path="$out"
    env LD_LIBRARY_PATH="$library_path" glmark2-es2 "${glmark2_options[@]}" "$@" 2>/dev/null |
        tr -d '\r' || true
}
# Both sides draw into the same kind of surface: the native run takes the Mesa EGL config
# that matches the one glmark2 gets from the emulator (glmark2 picks a 16-bit depth
# buffer there, a 32-bit one on Mesa by default).
surface="$(run_glmark2 emulator -b clear:duration=0.2 | grep -o 'Surface Config:.*' || true)"
echo "emulator: ${surface:-no surface}"
native_visual=()
if [ -n "$surface" ] && command -v eglinfo >/dev/null; then
    # "buf=32 r=8 g=8 b=8 a=8 depth=16 stencil=0 samples=0" against eglinfo's config table:
    # id sz l r g b a depth stencil ns b ...
    config_id() { eglinfo -p x11 2>/dev/null | awk -v s="$surface" '
        BEGIN { n = split(s, f, /[ =]/); for (i = 1; i < n; i++) want[f[i]] = f[i + 1] }
        $1 ~ /^0x/ && $2 == want["buf"] && $4 == want["r"] && $5 == want["g"] &&
        $6 == want["b"] && $7 == want["a"] && $8 == want["depth"] &&
        $9 == want["stencil"] && $10 == want["samples"] && /win/ { print hexValue($1); exit }
        function hexValue(h,   v, i, c) {
            v = 0; h = tolower(substr(h, 3))
            for (i = 1; i <= length(h); i++) {
                c = index("0123456789abcdef", substr(h, i, 1)) - 1
                v = v * 16 + c
            }
            return v
        }' || true; }
    id=""
    for _ in 1 2 3; do # eglinfo now and then fails on a busy machine
        id="$(config_id)"
        [ -n "$id" ] && break
    done
    if [ -n "$id" ]; then
        native_visual=(--visual-config "id=$id")
        echo "native:   EGL config $id (the same sizes)"
    fi
fi
[ ${#native_visual[@]} -gt 0 ] || echo "native:   glmark2's own choice of config (no match found)"
results="$(mktemp)"
for round in $(seq 1 "$rounds"); do
    for side in native emulator; do
        if [ "$side" = native ]; then
            text="$(run_glmark2 native ${native_visual[@]+"${native_visual[@]}"} "${scene_args[@]}")"
        else
            text="$(run_glmark2 emulator "${scene_args[@]}")"
        fi
        # Scene lines: "[build] duration=2: FPS: 400 FrameTime: ..."; the loader's notices
        # may share a line with them, so the scene is found anywhere on the line.
        echo "$text" | grep -o '\[[a-z-]*\][^[]*FPS: [0-9]*' |
            awk -v side="$side" -v round="$round" '{ print side, round, $1, $NF }' >>"$results" || true
        score="$(echo "$text" | awk '/glmark2 Score:/ { print $NF }')"
        echo "$side" "$round" score "${score:-0}" >>"$results"
        printf "round %d %-8s score %s\n" "$round" "$side" "${score:-failed}"
    done
done
awk '{
    sum[$1 " " $3] += $4; count[$1 " " $3]++
    if (!($3 in seen)) { seen[$3] = 1; order[n++] = $3 }
}
END {
    printf "\n%-12s %10s %10s %7s\n", "", "native", "emulator", "ratio"
    for (i = 0; i < n; i++) {
        key = order[i]
        a = sum["native " key] / count["native " key]
        b = sum["emulator " key] / count["emulator " key]
        printf "%-12s %10.1f %10.1f %7.2f\n", key, a, b, (a > 0 ? b / a : 0)
    }
}' "$results"
rm -f "$results"
