// The demo's window on Windows. eglCreateWindowSurface sets the pixel format of the
// config on the window.
#include "native_window.h"

#include <windows.h>

namespace demo {
namespace {

// Set by the window procedure and shared by the whole file, since this program makes only one
// window.
bool closed = false;

// Close and Escape only set the flag, so the window stays until destroy and main can tear down EGL
// first. Returning 0 for WM_CLOSE keeps DefWindowProc from destroying the window.
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        closed = true;
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) closed = true;
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

constexpr char className[] = "ESDemoWindow";

} // namespace

bool NativeWindow::openDisplay() {
    display_ = EGL_DEFAULT_DISPLAY;
    return true;
}

bool NativeWindow::create(EGLDisplay, EGLConfig, const WindowOptions &options) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.style = CS_OWNDC; // a GL window keeps its device context
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className;
    // This fails if the class is already registered, as on a second create without destroy.
    if (!RegisterClassA(&windowClass)) return false;
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // Grows the rectangle by the frame and caption, so the client area, which the surface covers,
    // is exactly width × height.
    RECT rect{0, 0, options.width, options.height};
    AdjustWindowRect(&rect, style, FALSE);
    const HWND window = CreateWindowA(className, options.title, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                      rect.right - rect.left, rect.bottom - rect.top, nullptr,
                                      nullptr, instance, nullptr);
    if (!window) return false;
    // A hidden window still exists and can still take a surface.
    if (options.visible) ShowWindow(window, SW_SHOWNORMAL);
    window_ = window;
    open_ = true;
    return true;
}

bool NativeWindow::processEvents() {
    MSG message;
    // Drains every pending message without blocking.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // Once closed, the window stays reported as closed.
    if (closed) open_ = false;
    return open_;
}

void NativeWindow::destroy() {
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
    // Unregistering lets a later create register the class again.
    UnregisterClassA(className, GetModuleHandleA(nullptr));
}

} // namespace demo
