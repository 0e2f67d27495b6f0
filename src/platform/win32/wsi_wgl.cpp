// WGL/GDI implementation of the window-system layer. opengl32 is loaded at run time,
// like every other use of the host GL, so the libraries do not import it.
#include "../wsi.h"
#include "../os.h"

#include <windows.h>

#include <GL/gl.h>

#include <cstdint>

namespace wsi {
namespace {

// X-macro listing the WGL entry points; DECLARE turns each into a field and LOAD turns each into a
// lookup, so a name added here gets both.
#define WGL_FUNCTIONS(X)                                                                           \
    X(wglCreateContext)                                                                            \
    X(wglDeleteContext)                                                                            \
    X(wglMakeCurrent)                                                                              \
    X(wglGetCurrentContext)                                                                        \
    X(wglGetCurrentDC)                                                                             \
    X(wglGetProcAddress)

// Each pointer takes its type from the real declaration through decltype, so calls through it are
// type-checked.
struct HostWgl {
#define DECLARE(name) decltype(&::name) name = nullptr;
    WGL_FUNCTIONS(DECLARE)
#undef DECLARE
    HMODULE opengl32 = nullptr;
};

// A single process-wide table, filled the first time loadHostWgl succeeds.
HostWgl wgl;

bool loadHostWgl() {
    // opengl32 is set only after every pointer has resolved, so a non-null handle means the whole
    // table is usable and repeat calls return at once.
    if (wgl.opengl32) return true;
    HMODULE module = LoadLibraryA(hostGlLibraryName);
    if (!module) return false;
    bool complete = true;
#define LOAD(name)                                                                                 \
    wgl.name = reinterpret_cast<decltype(wgl.name)>(platform::findSymbol(module, #name));          \
    complete = complete && wgl.name;
    // After the first missing symbol, complete stays false, but the remaining lookups still run.
    WGL_FUNCTIONS(LOAD)
#undef LOAD
    if (!complete) {
        // After a partial load the library is released and opengl32 stays null, so the next call
        // tries the whole load again.
        FreeLibrary(module);
        return false;
    }
    wgl.opengl32 = module; // stays loaded for the life of the process
    return true;
}

// wglGetProcAddress of some drivers answers small integers instead of null.
void *wglProc(const char *name) {
    auto proc = reinterpret_cast<intptr_t>(wgl.wglGetProcAddress(name));
    // For example, returns of -1 or 3 become null, while 4 and above pass through as addresses.
    return proc >= -1 && proc <= 3 ? nullptr : reinterpret_cast<void *>(proc);
}

constexpr char windowClassName[] = "ES Emulator Window";

// The class is registered at most once per process. A class that already exists under this name
// also counts as success, and a failure leaves the flag false so the next call tries again.
bool registerWindowClass() {
    static bool registered = false;
    if (registered) return true;
    WNDCLASSA windowClass{};
    // CS_OWNDC gives each window a private DC, so the pixel format set on it stays in place for
    // the life of the window.
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    // DefWindowProcA handles every message; this code processes none itself.
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = windowClassName;
    registered = RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return registered;
}

} // namespace

// owned is true only when openDisplay fetched the screen DC itself, and only then does
// closeDisplay release it.
struct Display {
    HDC dc = nullptr;
    bool owned = false;
};

// owned marks windows created here. A wrapped application window is never destroyed, but its DC is
// released in both cases.
struct Window {
    Display *display = nullptr;
    HWND hwnd = nullptr;
    HDC dc = nullptr;
    bool owned = false;
};

struct Context {
    HGLRC glrc = nullptr;
};

namespace {
// The context last bound by makeCurrent: one pointer for the whole process, cleared by every
// release.
Context *current = nullptr;

bool applyPixelFormat(HDC dc, int pixelFormat) {
    // SetPixelFormat needs a descriptor, so the format's own descriptor is read first and passed
    // back in.
    PIXELFORMATDESCRIPTOR descriptor{};
    return DescribePixelFormat(dc, pixelFormat, sizeof descriptor, &descriptor) &&
           SetPixelFormat(dc, pixelFormat, &descriptor);
}
} // namespace

Display *openDisplay(void *native) {
    if (!loadHostWgl()) return nullptr;
    // A null native handle takes the screen DC, and only that DC is marked owned.
    HDC dc = native ? static_cast<HDC>(native) : GetDC(nullptr);
    return dc ? new Display{dc, !native} : nullptr;
}

void closeDisplay(Display *display) {
    if (!display) return;
    if (display->owned) ReleaseDC(nullptr, display->dc);
    delete display;
}

void *nativeDisplay(Display *display) {
    return display ? display->dc : nullptr;
}

int desktopColorBits(Display *display) {
    // A 24- or 32-bit screen gives 32, and a 16-bit or lower screen gives 16.
    return GetDeviceCaps(display->dc, BITSPIXEL) <= 16 ? 16 : 32;
}

int pixelFormatCount(Display *display) {
    // With no descriptor, DescribePixelFormat returns the highest format index, which is the count
    // because formats are numbered from 1.
    return display ? DescribePixelFormat(display->dc, 1, sizeof(PIXELFORMATDESCRIPTOR), nullptr)
                   : 0;
}

bool describePixelFormat(Display *display, int index, PixelFormat &format) {
    PIXELFORMATDESCRIPTOR d{};
    if (!display || index < 1 || !DescribePixelFormat(display->dc, index, sizeof d, &d))
        return false;
    format.redBits = d.cRedBits;
    format.greenBits = d.cGreenBits;
    format.blueBits = d.cBlueBits;
    format.alphaBits = d.cAlphaBits;
    format.depthBits = d.cDepthBits;
    format.stencilBits = d.cStencilBits;
    format.samples = 0; // only wglGetPixelFormatAttribivARB knows, and it needs a context
    format.doubleBuffer = (d.dwFlags & PFD_DOUBLEBUFFER) != 0;
    // A format counts as usable for a window only if it draws to windows, supports OpenGL and is
    // RGBA.
    format.window = (d.dwFlags & PFD_DRAW_TO_WINDOW) && (d.dwFlags & PFD_SUPPORT_OPENGL) &&
                    d.iPixelType == PFD_TYPE_RGBA;
    format.visualId = 0;
    return true;
}

Window *createWindow(Display *display, int pixelFormat, const WindowOptions &options) {
    if (!display || !registerWindowClass()) return nullptr;
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    RECT frame{0, 0, options.width, options.height};
    // The requested size is the client area; AdjustWindowRect grows the rectangle by the frame and
    // caption so that the client comes out at width × height.
    AdjustWindowRect(&frame, style, FALSE);
    HWND hwnd = CreateWindowExA(0, windowClassName, options.title, style, 0, 0,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!hwnd) return nullptr;
    auto *w = new Window{display, hwnd, GetDC(hwnd), true};
    if (!w->dc || !applyPixelFormat(w->dc, pixelFormat)) {
        // destroyWindow undoes both the DC and the HWND here, because owned is true.
        destroyWindow(w);
        return nullptr;
    }
    // Windows stay hidden unless asked otherwise; createContext relies on this for its temporary
    // window.
    if (options.visible) {
        ShowWindow(hwnd, SW_SHOW);
        UpdateWindow(hwnd);
    }
    return w;
}

Window *wrapWindow(Display *display, uintptr_t native) {
    HWND hwnd = reinterpret_cast<HWND>(native);
    if (!display || !IsWindow(hwnd)) return nullptr;
    HDC dc = GetDC(hwnd);
    return dc ? new Window{display, hwnd, dc, false} : nullptr;
}

void destroyWindow(Window *window) {
    if (!window) return;
    if (window->dc) ReleaseDC(window->hwnd, window->dc);
    if (window->owned) DestroyWindow(window->hwnd);
    delete window;
}

uintptr_t nativeWindow(Window *window) {
    return window ? reinterpret_cast<uintptr_t>(window->hwnd) : 0;
}

int windowPixelFormat(Window *window) {
    return window ? GetPixelFormat(window->dc) : 0;
}

bool setPixelFormat(Window *window, int pixelFormat) {
    return window && applyPixelFormat(window->dc, pixelFormat);
}

bool clientSize(Window *window, int &width, int &height) {
    RECT rect{};
    if (!window || !GetClientRect(window->hwnd, &rect)) return false;
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
    return true;
}

bool resizeWindow(Window *window, int width, int height) {
    if (!window || width <= 0 || height <= 0) return false;
    // The outer size that gives this client area.
    RECT rect{0, 0, width, height};
    // The window's own current styles are used, so wrapped windows with other frames also get the
    // right outer size.
    AdjustWindowRectEx(&rect, DWORD(GetWindowLongPtrA(window->hwnd, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongPtrA(window->hwnd, GWL_EXSTYLE)));
    return SetWindowPos(window->hwnd, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool copyToPixmap(Window *window, uintptr_t pixmap, int width, int height, const void *pixels) {
    if (!window || !pixmap || width <= 0 || height <= 0) return false;
    // A temporary bitmap built from the caller's pixels is the source for the copy.
    HBITMAP source = CreateBitmap(width, height, 1, 32, pixels);
    HDC targetDc = CreateCompatibleDC(window->dc);
    HDC sourceDc = CreateCompatibleDC(window->dc);
    bool copied = false;
    if (source && targetDc && sourceDc) {
        HGDIOBJ oldTarget = SelectObject(targetDc, reinterpret_cast<HBITMAP>(pixmap));
        HGDIOBJ oldSource = SelectObject(sourceDc, source);
        copied = BitBlt(targetDc, 0, 0, width, height, sourceDc, 0, 0, SRCCOPY);
        // The original objects are put back before the DCs are deleted, so both bitmaps are
        // deselected first.
        SelectObject(sourceDc, oldSource);
        SelectObject(targetDc, oldTarget);
    }
    // Cleanup runs on every path, including when only some of the three objects were created.
    if (sourceDc) DeleteDC(sourceDc);
    if (targetDc) DeleteDC(targetDc);
    if (source) DeleteObject(source);
    return copied;
}

Context *createContext(Display *display, int pixelFormat, const ContextOptions &options) {
    // WGL creates contexts for a device context that has the pixel format, so a hidden
    // window of that format stands in; the context then serves any window of the format.
    WindowOptions hidden;
    hidden.title = "ES Emulator Temp";
    Window *temp = createWindow(display, pixelFormat, hidden);
    if (!temp) return nullptr;
    // The caller's binding is saved because the upgrade path makes the temporary context current.
    HGLRC previous = wgl.wglGetCurrentContext();
    HDC previousDc = wgl.wglGetCurrentDC();
    HGLRC glrc = wgl.wglCreateContext(temp->dc);
    // The attribute path is taken only when a version or a share context is asked for; otherwise
    // the plain context is kept.
    if (glrc && (options.majorVersion > 0 || options.share)) {
        using CreateAttribs = HGLRC(WINAPI *)(HDC, HGLRC, const int *);
        // wglCreateContextAttribsARB can only be looked up while a context is current.
        wgl.wglMakeCurrent(temp->dc, glrc);
        auto create = reinterpret_cast<CreateAttribs>(wglProc("wglCreateContextAttribsARB"));
        // When only sharing is asked for, the version pair sent is 1.0.
        const int attributes[] = {0x2091 /* WGL_CONTEXT_MAJOR_VERSION_ARB */,
                                  options.majorVersion > 0 ? options.majorVersion : 1,
                                  0x2092 /* WGL_CONTEXT_MINOR_VERSION_ARB */,
                                  options.majorVersion > 0 ? options.minorVersion : 0,
                                  0x9126 /* WGL_CONTEXT_PROFILE_MASK_ARB */,
                                  0x0002 /* WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB */,
                                  0};
        HGLRC upgraded =
            create ? create(temp->dc, options.share ? options.share->glrc : nullptr, attributes)
                   : nullptr;
        wgl.wglMakeCurrent(nullptr, nullptr);
        wgl.wglDeleteContext(glrc);
        // The plain context is deleted in every case. If the extension is missing or creation
        // fails, glrc becomes null and no Context is returned.
        glrc = upgraded;
    }
    // If nothing was current before, nothing is restored, and the release above already leaves no
    // context current.
    if (previous) wgl.wglMakeCurrent(previousDc, previous);
    // The context outlives the temporary window and can be bound to any window with the same pixel
    // format.
    destroyWindow(temp);
    return glrc ? new Context{glrc} : nullptr;
}

void destroyContext(Context *context) {
    if (!context) return;
    // Releasing first keeps current from pointing at a deleted object.
    if (context == current) makeCurrent(nullptr, nullptr);
    wgl.wglDeleteContext(context->glrc);
    delete context;
}

bool makeCurrent(Window *window, Context *context) {
    if (!context) {
        // Releasing always leaves no context current, whatever the driver answers when
        // none was.
        if (loadHostWgl()) wgl.wglMakeCurrent(nullptr, nullptr);
        current = nullptr;
        return true;
    }
    // On failure, current keeps its previous value.
    if (!window || !wgl.wglMakeCurrent(window->dc, context->glrc)) return false;
    current = context;
    return true;
}

Context *currentContext() {
    return current;
}

bool present(Window *window) {
    return window && SwapBuffers(window->dc);
}

bool setSwapInterval(Window *window, int interval) {
    using SwapInterval = BOOL(WINAPI *)(int);
    auto set = reinterpret_cast<SwapInterval>(wglProc("wglSwapIntervalEXT"));
    // The function is looked up through the current context. window is only checked for null and
    // is not passed to the call.
    return window && set && set(interval);
}

const char *const hostGlLibraryName = "opengl32.dll";
const char *const hostGlLoaderName = "wglGetProcAddress";
const char *const hostContextFunctionNames[3] = {"wglCreateContext", "wglDeleteContext",
                                                 "wglMakeCurrent"};

void *findHostGlFunction(const char *name) {
    if (!name || !loadHostWgl()) return nullptr;
    if (void *exported = platform::findSymbol(wgl.opengl32, name)) return exported;
    // Functions that opengl32 exports itself come straight from it. All others need
    // wglGetProcAddress, which needs a current context, so without one they are null.
    return wgl.wglGetCurrentContext() ? wglProc(name) : nullptr;
}

} // namespace wsi
