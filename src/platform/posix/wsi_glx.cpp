// X11/GLX implementation of the window-system layer. The host libGL is loaded at run
// time with local symbols, so the process's own GL symbols (the ES library exports
// many of the same names) never mix with the host's.
#include "../wsi.h"
#include "../os.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <GL/glx.h>
#include <GL/glxext.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>

namespace wsi {
namespace {

// X-macro of the host entry points that must be found as exported symbols. Each name becomes a
// HostGlx field and a load step, and one missing name makes loadHostGlx fail.
#define GLX_FUNCTIONS(X)                                                                           \
    X(glXGetFBConfigs)                                                                             \
    X(glXGetFBConfigAttrib)                                                                        \
    X(glXGetVisualFromFBConfig)                                                                    \
    X(glXCreateNewContext)                                                                         \
    X(glXDestroyContext)                                                                           \
    X(glXMakeCurrent)                                                                              \
    X(glXSwapBuffers)                                                                              \
    X(glXGetCurrentContext)                                                                        \
    X(glXGetProcAddressARB)                                                                        \
    X(glXQueryExtensionsString)                                                                    \
    X(glGetString)                                                                                 \
    X(glGetIntegerv)

// Function pointers into the host libGL, typed from the system headers' declarations.
// glXCreateContextAttribsARB and glGetStringi are optional; their users check them for null before
// calling.
struct HostGlx {
#define DECLARE(name) decltype(&::name) name = nullptr;
    GLX_FUNCTIONS(DECLARE)
#undef DECLARE
    PFNGLXCREATECONTEXTATTRIBSARBPROC glXCreateContextAttribsARB = nullptr;
    const GLubyte *(*glGetStringi)(GLenum, GLuint) = nullptr;
    // Set only after every required symbol was found, so a failed attempt is tried again in full
    // on the next call.
    bool loaded = false;
};

HostGlx glx;

bool loadHostGlx() {
    if (glx.loaded) return true;
    platform::Module gl = platform::loadModule(hostGlLibraryName);
    if (!gl) return false;
    bool complete = true;
#define LOAD(name)                                                                                 \
    glx.name = reinterpret_cast<decltype(glx.name)>(platform::findSymbol(gl, #name));              \
    complete = complete && glx.name;
    GLX_FUNCTIONS(LOAD)
#undef LOAD
    if (!complete) return false;
    auto proc = [](const char *name) {
        return glx.glXGetProcAddressARB(reinterpret_cast<const GLubyte *>(name));
    };
    // The extension entry points come through the GLX loader rather than as exported symbols.
    glx.glXCreateContextAttribsARB =
        reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(proc("glXCreateContextAttribsARB"));
    glx.glGetStringi = reinterpret_cast<decltype(glx.glGetStringi)>(proc("glGetStringi"));
    glx.loaded = true;
    return true; // the module stays loaded for the life of the process
}

} // namespace

// One X connection and its framebuffer configurations. Pixel-format numbers are 1-based positions
// in configs. owned tells closeDisplay whether to close the connection; the configs array always
// comes from GLX and is freed with XFree.
struct Display {
    ::Display *x = nullptr;
    bool owned = false;
    int screen = 0;
    GLXFBConfig *configs = nullptr;
    int configCount = 0;
};

// pixelFormat is a 1-based index into the display's configs, or 0 when no config matches.
// destroyWindow uses a nonzero colormap as the sign that it must also destroy the X window.
struct Window {
    Display *display = nullptr;
    ::Window id = 0;
    Colormap colormap = 0; // set when the window is ours
    int pixelFormat = 0;
};

// Keeps the display the context was created on, because destroyContext needs its connection.
struct Context {
    Display *display = nullptr;
    GLXContext glx = nullptr;
};

namespace {

// The context last bound through makeCurrent and the connection it was bound on, so that it can be
// released without a window. There is one pair for the whole process, not one per thread.
Context *current = nullptr;
::Display *currentX = nullptr;

// Drops what is known of a context's version and extensions (defined with the lookup).
void forgetHostCapabilities(GLXContext context);

// Reads one attribute of a config by its 1-based index; callers check the index first. An
// attribute that the query does not write reads as 0.
int attribute(Display *d, int index, int name) {
    int value = 0;
    glx.glXGetFBConfigAttrib(d->x, d->configs[index - 1], name, &value);
    return value;
}

// Valid numbers run from 1 to configCount; 0 and a null display are rejected.
bool validIndex(Display *d, int index) {
    return d && index >= 1 && index <= d->configCount;
}

// A busy server can refuse a connection for a moment (its listen queue is full while
// many clients start at once), so a failed connection is tried again a few times before
// giving up. Without DISPLAY there is nothing to wait for.
::Display *connectToServer() {
    const char *name = std::getenv("DISPLAY");
    for (int attempt = 0; attempt < 8; ++attempt) {
        // XOpenDisplay(nullptr) reads DISPLAY itself; name is consulted only to tell whether
        // retrying can help.
        if (::Display *x = XOpenDisplay(nullptr)) return x;
        if (!name || !*name) break;
        // Waits 20 ms after the first failure and doubles each time up to 2.56 s, about 5.1 s over
        // all eight attempts.
        usleep(20000u << attempt);
    }
    return nullptr;
}

} // namespace

// A native connection is borrowed and left open on close; otherwise the connection comes from
// connectToServer and is owned. Returns null when the host library or the connection is
// unavailable.
Display *openDisplay(void *native) {
    if (!loadHostGlx()) return nullptr;
    auto *d = new Display;
    d->x = native ? static_cast<::Display *>(native) : connectToServer();
    d->owned = !native;
    if (!d->x) {
        delete d;
        return nullptr;
    }
    d->screen = DefaultScreen(d->x);
    d->configs = glx.glXGetFBConfigs(d->x, d->screen, &d->configCount);
    return d;
}

void closeDisplay(Display *display) {
    if (!display) return;
    if (display->configs) XFree(display->configs);
    if (display->owned) XCloseDisplay(display->x);
    delete display;
}

void *nativeDisplay(Display *display) {
    return display ? display->x : nullptr;
}

// Depth 16 or less reports 16 and any deeper default visual reports 32; for example, a 24-bit
// screen reports 32.
int desktopColorBits(Display *display) {
    return DefaultDepth(display->x, display->screen) <= 16 ? 16 : 32;
}

int pixelFormatCount(Display *display) {
    return display ? display->configCount : 0;
}

bool describePixelFormat(Display *display, int index, PixelFormat &format) {
    if (!validIndex(display, index)) return false;
    auto get = [&](int name) { return attribute(display, index, name); };
    format.redBits = get(GLX_RED_SIZE);
    format.greenBits = get(GLX_GREEN_SIZE);
    format.blueBits = get(GLX_BLUE_SIZE);
    format.alphaBits = get(GLX_ALPHA_SIZE);
    format.depthBits = get(GLX_DEPTH_SIZE);
    format.stencilBits = get(GLX_STENCIL_SIZE);
    // Samples count only when the config has a sample buffer, so single-sampled formats report 0
    // whatever GLX_SAMPLES holds.
    format.samples = get(GLX_SAMPLE_BUFFERS) ? get(GLX_SAMPLES) : 0;
    format.doubleBuffer = get(GLX_DOUBLEBUFFER) != 0;
    format.visualId = static_cast<uint32_t>(get(GLX_VISUAL_ID));
    // Window-capable needs a window drawable type, an X visual to create the window with, and RGBA
    // rendering.
    format.window = (get(GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) && format.visualId &&
                    (get(GLX_RENDER_TYPE) & GLX_RGBA_BIT);
    return true;
}

// Builds the window on the config's visual with a new colormap for that visual; widths and heights
// below 1 become 1.
Window *createWindow(Display *display, int pixelFormat, const WindowOptions &options) {
    if (!validIndex(display, pixelFormat)) return nullptr;
    XVisualInfo *visual =
        glx.glXGetVisualFromFBConfig(display->x, display->configs[pixelFormat - 1]);
    if (!visual) return nullptr;
    ::Window root = RootWindow(display->x, display->screen);
    auto *w = new Window{display, 0, XCreateColormap(display->x, root, visual->visual, AllocNone),
                         pixelFormat};
    XSetWindowAttributes attributes{};
    attributes.colormap = w->colormap;
    attributes.border_pixel = 0;
    // StructureNotifyMask is what lets the MapNotify wait below see the event.
    attributes.event_mask = StructureNotifyMask | ExposureMask | KeyPressMask;
    w->id = XCreateWindow(display->x, root, 0, 0, unsigned(std::max(options.width, 1)),
                          unsigned(std::max(options.height, 1)), 0, visual->depth, InputOutput,
                          visual->visual, CWColormap | CWBorderPixel | CWEventMask, &attributes);
    XFree(visual);
    XStoreName(display->x, w->id, options.title);
    // Blocks until MapNotify, so the window is mapped before anything is drawn or bound to it.
    if (options.visible) {
        XMapWindow(display->x, w->id);
        XEvent event;
        do XWindowEvent(display->x, w->id, StructureNotifyMask, &event);
        while (event.type != MapNotify);
    }
    // XSync sends the queued requests and waits for the server, so any errors surface here rather
    // than later.
    XSync(display->x, False);
    return w;
}

// Wraps an existing X window without owning it: colormap 0 makes destroyWindow free only the
// wrapper. pixelFormat becomes the first config whose visual ID equals the window's, or stays 0.
Window *wrapWindow(Display *display, uintptr_t native) {
    XWindowAttributes attributes{};
    if (!display || !native || !XGetWindowAttributes(display->x, native, &attributes))
        return nullptr;
    auto *w = new Window{display, native, 0, 0};
    VisualID visual = XVisualIDFromVisual(attributes.visual);
    for (int index = 1; index <= display->configCount && !w->pixelFormat; ++index)
        if (VisualID(attribute(display, index, GLX_VISUAL_ID)) == visual) w->pixelFormat = index;
    return w;
}

void destroyWindow(Window *window) {
    if (!window) return;
    if (window->colormap) {
        XDestroyWindow(window->display->x, window->id);
        XFreeColormap(window->display->x, window->colormap);
        XSync(window->display->x, False);
    }
    delete window;
}

uintptr_t nativeWindow(Window *window) {
    return window ? window->id : 0;
}

int windowPixelFormat(Window *window) {
    return window ? window->pixelFormat : 0;
}

// Accepts only a config whose visual equals the window's, because an X window's visual is fixed at
// creation; pixelFormat changes only on success.
bool setPixelFormat(Window *window, int pixelFormat) {
    if (!window || !validIndex(window->display, pixelFormat)) return false;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(window->display->x, window->id, &attributes)) return false;
    if (VisualID(attribute(window->display, pixelFormat, GLX_VISUAL_ID)) !=
        XVisualIDFromVisual(attributes.visual))
        return false;
    window->pixelFormat = pixelFormat;
    return true;
}

bool clientSize(Window *window, int &width, int &height) {
    XWindowAttributes attributes{};
    if (!window || !XGetWindowAttributes(window->display->x, window->id, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

bool resizeWindow(Window *window, int width, int height) {
    if (!window || width <= 0 || height <= 0) return false;
    XResizeWindow(window->display->x, window->id, unsigned(width), unsigned(height));
    XSync(window->display->x, False);
    return true;
}

// Copies width by height 32-bit pixels, with a row stride of width*4, into a pixmap through the
// screen's default visual.
bool copyToPixmap(Window *window, uintptr_t pixmap, int width, int height, const void *pixels) {
    if (!window || !pixmap || width <= 0 || height <= 0) return false;
    ::Display *x = window->display->x;
    ::Window root = 0;
    int px = 0, py = 0;
    unsigned pw = 0, ph = 0, border = 0, depth = 0;
    if (!XGetGeometry(x, pixmap, &root, &px, &py, &pw, &ph, &border, &depth)) return false;
    // Only pixmaps of depth 24 or 32 match the 32-bits-per-pixel image built below.
    if (depth != 24 && depth != 32) return false;
    // 32-bit ZPixmap pixels of a true-colour visual are blue, green, red, pad in memory.
    XImage *image = XCreateImage(x, DefaultVisual(x, window->display->screen), depth, ZPixmap, 0,
                                 static_cast<char *>(const_cast<void *>(pixels)), unsigned(width),
                                 unsigned(height), 32, width * 4);
    if (!image) return false;
    GC gc = XCreateGC(x, pixmap, 0, nullptr);
    XPutImage(x, pixmap, gc, image, 0, 0, 0, 0, unsigned(width), unsigned(height));
    XFreeGC(x, gc);
    image->data = nullptr; // the caller owns the pixels
    XDestroyImage(image);
    XSync(x, False);
    return true;
}

// With a requested major version and the ARB entry point, asks for that exact version in the
// compatibility profile; otherwise it uses glXCreateNewContext. Both paths request direct
// rendering and share objects with options.share when given.
Context *createContext(Display *display, int pixelFormat, const ContextOptions &options) {
    if (!validIndex(display, pixelFormat)) return nullptr;
    GLXFBConfig config = display->configs[pixelFormat - 1];
    GLXContext share = options.share ? options.share->glx : nullptr;
    GLXContext context = nullptr;
    if (options.majorVersion > 0 && glx.glXCreateContextAttribsARB) {
        const int attributes[] = {GLX_CONTEXT_MAJOR_VERSION_ARB,
                                  options.majorVersion,
                                  GLX_CONTEXT_MINOR_VERSION_ARB,
                                  options.minorVersion,
                                  GLX_CONTEXT_PROFILE_MASK_ARB,
                                  GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB,
                                  None};
        context = glx.glXCreateContextAttribsARB(display->x, config, share, True, attributes);
    } else {
        // A legacy context is the compatibility profile at the driver's highest version.
        context = glx.glXCreateNewContext(display->x, config, GLX_RGBA_TYPE, share, True);
    }
    return context ? new Context{display, context} : nullptr;
}

void destroyContext(Context *context) {
    if (!context) return;
    // Releases a current context first, so current never points at the freed wrapper.
    if (context == current) makeCurrent(nullptr, nullptr);
    glx.glXDestroyContext(context->display->x, context->glx);
    forgetHostCapabilities(context->glx); // a new context may get the same handle
    delete context;
}

// A null context releases whatever is bound, and it succeeds when nothing was bound through here.
// If binding fails, current and currentX keep their old values.
bool makeCurrent(Window *window, Context *context) {
    if (!context) {
        bool ok = !currentX || glx.glXMakeCurrent(currentX, None, nullptr);
        current = nullptr;
        currentX = nullptr;
        return ok;
    }
    if (!window || !glx.glXMakeCurrent(window->display->x, window->id, context->glx)) return false;
    current = context;
    currentX = window->display->x;
    return true;
}

Context *currentContext() {
    return current;
}

bool present(Window *window) {
    if (!window) return false;
    glx.glXSwapBuffers(window->display->x, window->id);
    return true;
}

// Uses GLX_EXT_swap_control, which sets the interval per drawable, or else GLX_MESA_swap_control,
// which sets it for the current drawable. Returns false when the server advertises neither.
bool setSwapInterval(Window *window, int interval) {
    if (!window) return false;
    auto proc = [](const char *name) {
        return glx.glXGetProcAddressARB(reinterpret_cast<const GLubyte *>(name));
    };
    std::string extensions =
        std::string(" ") +
        glx.glXQueryExtensionsString(window->display->x, window->display->screen) + " ";
    // Padding with spaces matches whole names only: " GLX_EXT_swap_control " is not found inside
    // GLX_EXT_swap_control_tear.
    auto has = [&](const char *name) {
        return extensions.find(std::string(" ") + name + " ") != std::string::npos;
    };
    if (has("GLX_EXT_swap_control")) {
        auto set = reinterpret_cast<PFNGLXSWAPINTERVALEXTPROC>(proc("glXSwapIntervalEXT"));
        set(window->display->x, window->id, interval);
        return true;
    }
    if (has("GLX_MESA_swap_control")) {
        auto set = reinterpret_cast<int (*)(unsigned)>(proc("glXSwapIntervalMESA"));
        // The MESA call reports success as 0.
        return set(unsigned(interval)) == 0;
    }
    return false;
}

// ---- Host GL function presence ----
// glXGetProcAddressARB answers with a dispatch stub for any name, and libGL exports
// stubs for functions the driver may not implement; calling such a stub silently does
// nothing. A function counts as present only when the current context's version makes
// it core or one of the extensions that provide it is advertised.

namespace {

// One row of the table that findHostGlFunction binary-searches, so rows must be in strcmp order of
// name. For example, coreVersion 33 means core since GL 3.3.
struct GlRequirement {
    const char *name;
    int coreVersion;        // major*10+minor; 0: never core on the desktop
    const char *extensions; // space-separated desktop extensions that provide it
};

constexpr GlRequirement glRequirements[] = {
#include "gl_requirements.inc"
};

// Version and extension names of one host context, kept until a different context is current.
struct HostCapabilities {
    GLXContext context = nullptr;
    int version = 0;
    std::unordered_set<std::string> extensions;
};

HostCapabilities capabilities;

void forgetHostCapabilities(GLXContext context) {
    if (capabilities.context == context) capabilities = HostCapabilities{};
}

// Rebuilds the cache when the current context differs. The version comes from the leading
// "major.minor" of GL_VERSION: "4.6.0" gives 46, and unparsable text gives 0.
const HostCapabilities &currentCapabilities() {
    GLXContext context = glx.glXGetCurrentContext();
    if (context == capabilities.context) return capabilities;
    capabilities = HostCapabilities{context, 0, {}};
    const char *version = reinterpret_cast<const char *>(glx.glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (version && std::sscanf(version, "%d.%d", &major, &minor) == 2)
        capabilities.version = major * 10 + minor;
    GLint count = 0;
    // From GL 3.0 on, extensions are read one by one through glGetStringi; older contexts give one
    // space-separated string.
    if (capabilities.version >= 30 && glx.glGetStringi) {
        glx.glGetIntegerv(0x821D /* GL_NUM_EXTENSIONS */, &count);
        for (GLint i = 0; i < count; ++i)
            capabilities.extensions.emplace(
                reinterpret_cast<const char *>(glx.glGetStringi(GL_EXTENSIONS, GLuint(i))));
    } else if (const char *all = reinterpret_cast<const char *>(glx.glGetString(GL_EXTENSIONS))) {
        for (std::string_view rest = all; !rest.empty();) {
            size_t space = rest.find(' ');
            // A space at position 0 (a doubled or leading space) yields an empty name, which is
            // skipped; the last name, with no space after it, is taken whole.
            if (space) capabilities.extensions.emplace(rest.substr(0, space));
            rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        }
    }
    return capabilities;
}

bool hostHas(const GlRequirement &requirement) {
    const HostCapabilities &host = currentCapabilities();
    // Present when the context's version makes the function core, or when any listed extension is
    // advertised. For example, coreVersion 33 with a 4.5 context (45) passes without looking at
    // extensions; coreVersion 0 always checks extensions.
    if (requirement.coreVersion && host.version >= requirement.coreVersion) return true;
    for (std::string_view rest = requirement.extensions; !rest.empty();) {
        size_t space = rest.find(' ');
        if (host.extensions.count(std::string(rest.substr(0, space)))) return true;
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    return false;
}

} // namespace

const char *const hostGlLibraryName = "libGL.so.1";
const char *const hostGlLoaderName = "glXGetProcAddressARB";
const char *const hostContextFunctionNames[3] = {"glXCreateContext", "glXDestroyContext",
                                                 "glXMakeCurrent"};

// Returns null for a null name, without a host library or a current context, for names missing
// from the table, and for functions the current context lacks. Otherwise it returns the loader's
// address.
void *findHostGlFunction(const char *name) {
    if (!name || !loadHostGlx() || !glx.glXGetCurrentContext()) return nullptr;
    auto found = std::lower_bound(
        std::begin(glRequirements), std::end(glRequirements), name,
        [](const GlRequirement &r, const char *n) { return std::strcmp(r.name, n) < 0; });
    // lower_bound finds the first name not less than the one asked for, so an exact strcmp match
    // confirms the row.
    if (found == std::end(glRequirements) || std::strcmp(found->name, name) != 0) return nullptr;
    if (!hostHas(*found)) return nullptr;
    return reinterpret_cast<void *>(
        glx.glXGetProcAddressARB(reinterpret_cast<const GLubyte *>(name)));
}

} // namespace wsi
