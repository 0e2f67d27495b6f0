// The demo: opens a window through the platform layer, reports the host GL driver it
// found and animates a few frames.
#include "os.h"
#include "wsi.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned glColorBufferBit = 0x4000;
constexpr unsigned glVendor = 0x1F00, glRenderer = 0x1F01, glVersion = 0x1F02;

struct HostGl {
    const char *(*getString)(unsigned);
    void (*clearColor)(float, float, float, float);
    void (*clear)(unsigned);
};

int usage() {
    std::fprintf(stderr, "usage: es-demo [--frames N] [--hidden]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    int frames = 120;
    bool visible = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--hidden"))
            visible = false;
        else
            return usage();
    }

    wsi::Display *display = wsi::openDisplay();
    if (!display) {
        std::fprintf(stderr,
                     "es-demo: no display (is DISPLAY set and the host libGL installed?)\n");
        return 1;
    }
    wsi::PixelFormat wanted;
    wanted.redBits = wanted.greenBits = wanted.blueBits = 8;
    wanted.depthBits = 24;
    wanted.doubleBuffer = true;
    int format = wsi::choosePixelFormat(display, wanted);
    wsi::WindowOptions options;
    options.width = 480;
    options.height = 320;
    options.visible = visible;
    options.title = "ES Emulator demo";
    wsi::Window *window = format ? wsi::createWindow(display, format, options) : nullptr;
    wsi::Context *context = window ? wsi::createContext(display, format) : nullptr;
    if (!context || !wsi::makeCurrent(window, context)) {
        std::fprintf(stderr, "es-demo: could not create a host GL context\n");
        return 1;
    }

    HostGl gl{};
    gl.getString = reinterpret_cast<decltype(gl.getString)>(wsi::findHostGlFunction("glGetString"));
    gl.clearColor =
        reinterpret_cast<decltype(gl.clearColor)>(wsi::findHostGlFunction("glClearColor"));
    gl.clear = reinterpret_cast<decltype(gl.clear)>(wsi::findHostGlFunction("glClear"));
    if (!gl.getString || !gl.clearColor || !gl.clear) {
        std::fprintf(stderr, "es-demo: the host GL lacks basic functions\n");
        return 1;
    }
    int width = 0, height = 0;
    wsi::clientSize(window, width, height);
    std::printf("Host GL vendor:   %s\n", gl.getString(glVendor));
    std::printf("Host GL renderer: %s\n", gl.getString(glRenderer));
    std::printf("Host GL version:  %s\n", gl.getString(glVersion));
    std::printf("Window: %dx%d, pixel format %d of %d\n", width, height, format,
                wsi::pixelFormatCount(display));

    int64_t start = platform::counterNow();
    for (int frame = 0; frame < frames; ++frame) {
        float t = float(frame) / 30.0f;
        gl.clearColor(0.5f + 0.5f * std::sin(t), 0.5f + 0.5f * std::sin(t + 2.1f),
                      0.5f + 0.5f * std::sin(t + 4.2f), 1.0f);
        gl.clear(glColorBufferBit);
        wsi::present(window);
    }
    double seconds = double(platform::counterNow() - start) / double(platform::counterFrequency());
    std::printf("Presented %d frames in %.3f s\n", frames, seconds);

    wsi::makeCurrent(nullptr, nullptr);
    wsi::destroyContext(context);
    wsi::destroyWindow(window);
    wsi::closeDisplay(display);
    return 0;
}
