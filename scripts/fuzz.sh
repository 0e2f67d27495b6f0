#!/usr/bin/env bash
# Fuzzes the shader translator with libFuzzer for a bounded time: builds build/fuzz with
# Clang, then runs the target on a copy of the seed corpus. Fails on a crash, a sanitizer
# report, an input slower than the per-input timeout or a memory blowup.
#   scripts/fuzz.sh [SECONDS]     (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
jobs="$(nproc 2>/dev/null || echo 2)"
build=build/fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DES_FUZZ=ON \
    >/dev/null
cmake --build "$build" -j "$jobs" --target translate_fuzzer

# The seeds stay as they are; what the run adds goes to the copy.
corpus="$build/corpus"
artifacts="$build/artifacts"
rm -rf "$corpus"
mkdir -p "$corpus" "$artifacts"
cp tests/fuzz/corpus/* "$corpus/"

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
"$build/out/translate_fuzzer" -max_total_time="$seconds" -timeout=2 -max_len=16384 \
    -rss_limit_mb=2048 -dict=tests/fuzz/translate.dict -artifact_prefix="$artifacts/" \
    -print_final_stats=1 "$corpus"
