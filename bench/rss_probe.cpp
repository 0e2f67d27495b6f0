// Resident memory a process gains for its first current context, read from VmRSS of
// /proc/self/status. One mode per process, so that each starts from the same baseline:
//
//   rss_probe host              a host GL context through the platform layer (libGL)
//   rss_probe egl <libEGL>      an ES 2 context and window surface through that EGL library
//                               (the emulator's build/linux/out/libEGL.so.1, or the
//                               system's libEGL.so.1 for Mesa's native ES driver)
//   rss_probe sequence <libEGL> host context first, then the EGL context, in one process
//
// Every mode prints lines "rss <step> <KiB>" and ends with "growth <KiB>": the last step
// minus the baseline. The window (X connection and one window) is part of every mode, so
// it cancels out of the differences. Not pass/fail.
#include "os.h"
#include "wsi.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

long baseline = 0;

void report(const char *step) {
    const long now = residentKiB();
    std::printf("rss %-28s %8ld KiB (%+.1f MiB)\n", step, now, (now - baseline) / 1024.0);
}

bool hostContext() {
    wsi::Display *display = wsi::openDisplay();
    if (!display) return false;
    wsi::PixelFormat wanted;
    wanted.redBits = wanted.greenBits = wanted.blueBits = 8;
    wanted.depthBits = 24;
    wanted.doubleBuffer = true;
    const int format = wsi::choosePixelFormat(display, wanted);
    wsi::WindowOptions options;
    options.width = 160;
    options.height = 120;
    wsi::Window *window = format ? wsi::createWindow(display, format, options) : nullptr;
    wsi::Context *context = window ? wsi::createContext(display, format) : nullptr;
    if (!context || !wsi::makeCurrent(window, context)) return false;
    report("host context current");
    using Clear = void (*)(GLbitfield);
    using Finish = void (*)();
    auto clear = reinterpret_cast<Clear>(wsi::findHostGlFunction("glClear"));
    auto finish = reinterpret_cast<Finish>(wsi::findHostGlFunction("glFinish"));
    if (clear && finish) {
        clear(GL_COLOR_BUFFER_BIT);
        wsi::present(window);
        finish();
        report("host first frame");
    }
    return true;
}

template <typename Function> Function symbol(platform::Module module, const char *name) {
    return reinterpret_cast<Function>(platform::findSymbol(module, name));
}

// The way an X11 ES application starts: its own window with the config's visual, then
// EGL.
bool eglContext(const char *libraryPath) {
    platform::Module egl = platform::loadModule(libraryPath);
    if (!egl) {
        std::fprintf(stderr, "rss_probe: cannot load %s\n", libraryPath);
        return false;
    }
    auto getDisplay = symbol<PFNEGLGETDISPLAYPROC>(egl, "eglGetDisplay");
    auto initialize = symbol<PFNEGLINITIALIZEPROC>(egl, "eglInitialize");
    auto chooseConfig = symbol<PFNEGLCHOOSECONFIGPROC>(egl, "eglChooseConfig");
    auto configAttrib = symbol<PFNEGLGETCONFIGATTRIBPROC>(egl, "eglGetConfigAttrib");
    auto createSurface = symbol<PFNEGLCREATEWINDOWSURFACEPROC>(egl, "eglCreateWindowSurface");
    auto createContext = symbol<PFNEGLCREATECONTEXTPROC>(egl, "eglCreateContext");
    auto makeCurrent = symbol<PFNEGLMAKECURRENTPROC>(egl, "eglMakeCurrent");
    auto swapBuffers = symbol<PFNEGLSWAPBUFFERSPROC>(egl, "eglSwapBuffers");
    auto getProcAddress = symbol<PFNEGLGETPROCADDRESSPROC>(egl, "eglGetProcAddress");
    if (!getDisplay || !initialize || !chooseConfig || !configAttrib || !createSurface ||
        !createContext || !makeCurrent || !swapBuffers || !getProcAddress)
        return false;

    ::Display *x = XOpenDisplay(nullptr);
    if (!x) return false;
    EGLDisplay display = getDisplay(reinterpret_cast<EGLNativeDisplayType>(x));
    EGLint major = 0, minor = 0;
    if (!initialize(display, &major, &minor)) return false;
    const EGLint wanted[] = {EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_DEPTH_SIZE,
                             24,
                             EGL_SURFACE_TYPE,
                             EGL_WINDOW_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_ES2_BIT,
                             EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!chooseConfig(display, wanted, &config, 1, &count) || count < 1) return false;
    EGLint visualId = 0;
    configAttrib(display, config, EGL_NATIVE_VISUAL_ID, &visualId);

    XVisualInfo pattern{};
    pattern.visualid = static_cast<VisualID>(visualId);
    int visuals = 0;
    XVisualInfo *visual = XGetVisualInfo(x, VisualIDMask, &pattern, &visuals);
    if (!visual) return false;
    const ::Window root = RootWindow(x, visual->screen);
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(x, root, visual->visual, AllocNone);
    attributes.border_pixel = 0;
    const ::Window window = XCreateWindow(x, root, 0, 0, 160, 120, 0, visual->depth, InputOutput,
                                          visual->visual, CWColormap | CWBorderPixel, &attributes);
    XFree(visual);

    EGLSurface surface = createSurface(display, config, window, nullptr);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = createContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT ||
        !makeCurrent(display, surface, surface, context))
        return false;
    report("EGL context current");
    using Clear = void (*)(GLbitfield);
    using Finish = void (*)();
    auto clear = reinterpret_cast<Clear>(getProcAddress("glClear"));
    auto finish = reinterpret_cast<Finish>(getProcAddress("glFinish"));
    if (clear && finish) {
        clear(GL_COLOR_BUFFER_BIT);
        swapBuffers(display, surface);
        finish();
        report("EGL first frame");
    }
    return true;
}

// With RSS_PROBE_MAPS set: the resident KiB of each mapped file (and of the anonymous
// memory) at the end, largest first, to see where the growth lives.
void reportMappings() {
    std::ifstream smaps("/proc/self/smaps");
    std::map<std::string, long> byName;
    std::string line, name;
    while (std::getline(smaps, line)) {
        if (line.rfind("Rss:", 0) == 0) {
            byName[name] += std::stol(line.substr(4));
        } else if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
                   line.find('-') != std::string::npos && line.find(':') > line.find('-')) {
            // "start-end perms offset dev inode [path]"
            std::istringstream fields(line);
            std::string skip;
            for (int i = 0; i < 5; ++i) fields >> skip;
            std::getline(fields >> std::ws, name);
            if (name.empty()) name = "[anonymous]";
        }
    }
    std::vector<std::pair<long, std::string>> sorted;
    for (const auto &[mapping, kib] : byName)
        if (kib >= 256) sorted.emplace_back(kib, mapping);
    std::sort(sorted.rbegin(), sorted.rend());
    for (const auto &[kib, mapping] : sorted)
        std::printf("map %8ld KiB %s\n", kib, mapping.c_str());
}

} // namespace

int main(int argc, char **argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const char *library = argc > 2 ? argv[2] : nullptr;
    baseline = residentKiB();
    report("baseline");
    bool ok = false;
    if (mode == "host") {
        ok = hostContext();
    } else if (mode == "egl" && library) {
        ok = eglContext(library);
    } else if (mode == "sequence" && library) {
        ok = hostContext() && eglContext(library);
    } else {
        std::fprintf(stderr, "usage: rss_probe host | egl <libEGL> | sequence <libEGL>\n");
        return 2;
    }
    if (!ok) {
        std::fprintf(stderr, "rss_probe: %s failed\n", mode.c_str());
        return 1;
    }
    if (std::getenv("RSS_PROBE_MAPS")) reportMappings();
    std::printf("growth %ld\n", residentKiB() - baseline);
    std::fflush(stdout);
    return 0;
}
