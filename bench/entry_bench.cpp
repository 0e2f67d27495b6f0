// Per-call cost of the entry frame: a pass-through entry point (host call plus the
// error check) against the same host function called directly.
#include "entry.h"
#include "wsi.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Sets up once, on the first call, through a function-local static lambda: display, an 8-bit RGB
// double-buffered format, a window with default options, a context, then InitES on the host GL
// module. Each step runs only if the one before gave a non-null or non-zero result, so any failure
// ends as false. That result is cached, so a failed setup is never retried and every later
// benchmark is skipped.
bool ready() {
    static bool initialised = [] {
        wsi::Display *display = wsi::openDisplay();
        wsi::PixelFormat wanted;
        wanted.redBits = wanted.greenBits = wanted.blueBits = 8;
        wanted.doubleBuffer = true;
        int format = display ? wsi::choosePixelFormat(display, wanted) : 0;
        wsi::Window *window = format ? wsi::createWindow(display, format, {}) : nullptr;
        wsi::Context *context = window ? wsi::createContext(display, format) : nullptr;
        return context && wsi::makeCurrent(window, context) &&
               InitES(platform::loadModule(wsi::hostGlLibraryName));
    }();
    return initialised;
}

// The direct host half of the pair; compare it with passThroughIsEnabled to get the entry frame's
// cost for the same call.
void hostIsEnabled(benchmark::State &state) {
    if (!ready()) return state.SkipWithError("no host GL context");
    for (auto _ : state) benchmark::DoNotOptimize(host.glIsEnabled(GL_BLEND));
}

// The same call made through the emulator's entry point.
void passThroughIsEnabled(benchmark::State &state) {
    if (!ready()) return state.SkipWithError("no host GL context");
    for (auto _ : state) benchmark::DoNotOptimize(glIsEnabled(GL_BLEND));
}

// Has no host counterpart here; it times the emulator's glGetError alone.
void getError(benchmark::State &state) {
    if (!ready()) return state.SkipWithError("no host GL context");
    for (auto _ : state) benchmark::DoNotOptimize(glGetError());
}

BENCHMARK(hostIsEnabled);
BENCHMARK(passThroughIsEnabled);
BENCHMARK(getError);

} // namespace

BENCHMARK_MAIN();
