// The demo's window on X11.
#include "native_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace demo {
namespace {

::Display *xDisplay(EGLNativeDisplayType display) {
    // The EGL native display handle on X11 is the Xlib Display pointer, so the cast gets back what
    // openDisplay stored.
    return static_cast<::Display *>(display);
}

// create interns this atom and processEvents matches close requests against it, so there is one
// value for the whole process.
Atom deleteWindowAtom = None;

} // namespace

// A null name makes Xlib use the DISPLAY environment variable; create, processEvents and destroy
// all work through display_.
bool NativeWindow::openDisplay() {
    display_ = XOpenDisplay(nullptr);
    return display_ != nullptr;
}

bool NativeWindow::create(EGLDisplay egl, EGLConfig config, const WindowOptions &options) {
    ::Display *x = xDisplay(display_);
    // X11 fixes a window's visual at creation, so it must be the config's.
    EGLint visualId = 0;
    if (!eglGetConfigAttrib(egl, config, EGL_NATIVE_VISUAL_ID, &visualId)) return false;
    XVisualInfo wanted{};
    wanted.visualid = VisualID(visualId);
    int count = 0;
    XVisualInfo *visual = XGetVisualInfo(x, VisualIDMask, &wanted, &count);
    if (!visual) return false;
    const ::Window root = RootWindow(x, visual->screen);
    XSetWindowAttributes attributes{};
    // A window whose visual differs from its parent's needs its own colormap and border pixel, or
    // XCreateWindow raises BadMatch.
    attributes.colormap = XCreateColormap(x, root, visual->visual, AllocNone);
    // StructureNotifyMask delivers the DestroyNotify events and KeyPressMask the Escape presses
    // that processEvents turns into closing.
    attributes.event_mask = StructureNotifyMask | KeyPressMask;
    attributes.border_pixel = 0;
    const ::Window window = XCreateWindow(
        x, root, 0, 0, unsigned(options.width), unsigned(options.height), 0, visual->depth,
        InputOutput, visual->visual, CWColormap | CWEventMask | CWBorderPixel, &attributes);
    XFree(visual);
    if (!window) return false;
    XStoreName(x, window, options.title);
    // With WM_DELETE_WINDOW registered, the close button arrives as a ClientMessage instead of the
    // server dropping the connection.
    deleteWindowAtom = XInternAtom(x, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(x, window, &deleteWindowAtom, 1);
    // A fixed size keeps the scene's proportions; the window manager may still resize.
    XSizeHints hints{};
    hints.flags = PSize;
    hints.width = options.width;
    hints.height = options.height;
    XSetWMNormalHints(x, window, &hints);
    if (options.visible) XMapWindow(x, window);
    // Waits until the server has handled every request, so errors surface before create reports
    // success.
    XSync(x, False);
    window_ = window;
    open_ = true;
    return true;
}

bool NativeWindow::processEvents() {
    ::Display *x = xDisplay(display_);
    // XPending does not block; the loop ends at the first closing event and leaves any later ones
    // queued.
    while (open_ && XPending(x)) {
        XEvent event;
        XNextEvent(x, &event);
        if (event.type == ClientMessage && Atom(event.xclient.data.l[0]) == deleteWindowAtom)
            open_ = false;
        else if (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == XK_Escape)
            open_ = false;
        else if (event.type == DestroyNotify)
            open_ = false;
    }
    return open_;
}

void NativeWindow::destroy() {
    ::Display *x = xDisplay(display_);
    // Both handles are cleared, so a second call makes no X calls.
    if (window_) XDestroyWindow(x, window_);
    window_ = 0;
    if (x) XCloseDisplay(x);
    display_ = nullptr;
}

} // namespace demo
