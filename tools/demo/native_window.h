// The demo's window, made the way any ES application makes its own: plain Xlib on Linux
// (with the visual the EGL config names), plain Win32 on Windows.
#pragma once

#include <EGL/egl.h>

namespace demo {

struct WindowOptions {
    int width = 640, height = 400;
    bool visible = true;
    const char *title = "";
};

class NativeWindow {
  public:
    // The display connection to hand to eglGetDisplay (EGL_DEFAULT_DISPLAY on Windows);
    // false when there is no display to connect to.
    bool openDisplay();
    EGLNativeDisplayType display() const { return display_; }
    // A top-level window for `config`: on X11 of the config's EGL_NATIVE_VISUAL_ID.
    bool create(EGLDisplay egl, EGLConfig config, const WindowOptions &options);
    EGLNativeWindowType window() const { return window_; }
    // Handles the pending window-system events; false once the user closed the window
    // (or pressed Escape).
    bool processEvents();
    void destroy();

  private:
    EGLNativeDisplayType display_{};
    EGLNativeWindowType window_{};
    bool open_ = false;
};

} // namespace demo
