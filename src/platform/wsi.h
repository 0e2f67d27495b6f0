// Window-system integration: displays, pixel formats, windows, host GL contexts,
// presentation and the lookup of host GL functions. X11/GLX on Linux, WGL/GDI on
// Windows. Handles are opaque to the code above the platform layer.
#pragma once

#include <cstdint>

namespace wsi {

struct Display; // X11 connection / screen device context
struct Window;  // X11 window / HWND with its device context
struct Context; // GLX context / WGL context

// Opens the display: `native` is an X11 Display* or a Windows HDC; null opens the
// default display (XOpenDisplay(NULL) / the screen DC). A display opened from a
// native handle does not own it.
Display *openDisplay(void *native = nullptr);
void closeDisplay(Display *display);
void *nativeDisplay(Display *display);
// Colour depth of the desktop: 32 on a 24- or 32-bit true-colour screen, 16 on a 16-bit one.
int desktopColorBits(Display *display);

struct PixelFormat {
    int redBits = 0, greenBits = 0, blueBits = 0, alphaBits = 0;
    int depthBits = 0, stencilBits = 0, samples = 0;
    bool doubleBuffer = false;
    bool window = false;   // can render to a window
    uint32_t visualId = 0; // X visual id; 0 on Windows
};

// Pixel formats are numbered from 1. 0 means "none".
int pixelFormatCount(Display *display);
bool describePixelFormat(Display *display, int index, PixelFormat &format);
// Best window-capable format with at least the requested sizes (a requested size of 0
// means "don't care"), double-buffered when asked; 0 when none fits.
int choosePixelFormat(Display *display, const PixelFormat &wanted);

struct WindowOptions {
    int width = 64, height = 64;
    bool visible = false;
    const char *title = "ES Emulator";
};

// Creates a top-level window whose visual / pixel format is `pixelFormat`.
Window *createWindow(Display *display, int pixelFormat, const WindowOptions &options);
// Wraps a window the application created (an X11 Window id / HWND); not owned.
Window *wrapWindow(Display *display, uintptr_t native);
void destroyWindow(Window *window);
uintptr_t nativeWindow(Window *window);
// The pixel format of the window, 0 when none is set.
int windowPixelFormat(Window *window);
// Sets the window's pixel format. On X11 this succeeds only when the window was
// created with that format's visual, since a window's visual is fixed at creation.
bool setPixelFormat(Window *window, int pixelFormat);
bool clientSize(Window *window, int &width, int &height);
// Resizes the window's client area (the window system may apply it a moment later).
bool resizeWindow(Window *window, int width, int height);
// Copies width × height 32-bit pixels (top row first, bytes blue, green, red, alpha) into
// a native pixmap of the window's display (an X11 Pixmap / a GDI bitmap), at (0, 0).
bool copyToPixmap(Window *window, uintptr_t pixmap, int width, int height, const void *pixels);

struct ContextOptions {
    int majorVersion = 0; // 0: the driver's default (highest compatibility) version
    int minorVersion = 0;
    Context *share = nullptr;
};

// A compatibility-profile host GL context for windows of `pixelFormat`.
Context *createContext(Display *display, int pixelFormat, const ContextOptions &options = {});
void destroyContext(Context *context);
// Binds `context` to `window` on the calling thread; (nullptr, nullptr) releases.
bool makeCurrent(Window *window, Context *context);
Context *currentContext();
bool present(Window *window);
bool setSwapInterval(Window *window, int interval);

// The host GL library ("libGL.so.1" / "opengl32.dll") and its function loader
// ("glXGetProcAddressARB" / "wglGetProcAddress"), for code that loads it by name.
extern const char *const hostGlLibraryName;
extern const char *const hostGlLoaderName;
// The host library's own context functions: create, delete, make current
// (glXCreateContext... / wglCreateContext...).
extern const char *const hostContextFunctionNames[3];

// Finds a host GL function (core or extension) for the current context. Returns null
// when the host lacks it: on GLX, where lookups return a stub for any name, presence
// is decided from the current context's version and extension strings.
void *findHostGlFunction(const char *name);

} // namespace wsi
