// The window surface, host contexts, make-current and presentation.
#include "configs.h"
#include "wgl_manager.h"

#include <algorithm>
#include <vector>

namespace {

// An attribute together with the two values it may take.
struct AttributeValues {
    EGLint attribute;
    EGLint values[2];
};

// Surface attributes that are accepted (and then have no effect).
constexpr AttributeValues windowSurfaceAttributes[] = {
    {EGL_RENDER_BUFFER, {EGL_SINGLE_BUFFER, EGL_BACK_BUFFER}},
    {EGL_VG_COLORSPACE, {EGL_VG_COLORSPACE_sRGB, EGL_VG_COLORSPACE_LINEAR}},
    {EGL_VG_ALPHA_FORMAT, {EGL_VG_ALPHA_FORMAT_NONPRE, EGL_VG_ALPHA_FORMAT_PRE}},
};

// True only when the attribute is in the table and the value equals one of its two entries. For
// example, EGL_RENDER_BUFFER with EGL_SINGLE_BUFFER passes, while any attribute outside the table,
// such as EGL_WIDTH, fails.
bool acceptedSurfaceAttribute(EGLint attribute, EGLint value) {
    return std::any_of(std::begin(windowSurfaceAttributes), std::end(windowSurfaceAttributes),
                       [&](const AttributeValues &a) {
                           return a.attribute == attribute &&
                                  (a.values[0] == value || a.values[1] == value);
                       });
}

struct FixedAnswer {
    EGLint attribute;
    EGLint value;
};

// These are answered the same for every surface. EGL_RENDER_BUFFER reads back EGL_BACK_BUFFER even
// when EGL_SINGLE_BUFFER was accepted at creation.
constexpr FixedAnswer fixedSurfaceAnswers[] = {
    {EGL_LARGEST_PBUFFER, 0},
    {EGL_RENDER_BUFFER, EGL_BACK_BUFFER},
    {EGL_HORIZONTAL_RESOLUTION, EGL_UNKNOWN},
    {EGL_VERTICAL_RESOLUTION, EGL_UNKNOWN},
    {EGL_PIXEL_ASPECT_RATIO, EGL_UNKNOWN},
    {EGL_SWAP_BEHAVIOR, EGL_BUFFER_DESTROYED},
};

// Accepted but answered without writing anything.
constexpr EGLint unwrittenSurfaceAttributes[] = {
    EGL_TEXTURE_FORMAT, EGL_TEXTURE_TARGET, EGL_MIPMAP_TEXTURE,
    EGL_MIPMAP_LEVEL,   EGL_VG_COLORSPACE,  EGL_VG_ALPHA_FORMAT,
};

} // namespace

// An id of 0 means the config was not recognised. The id is written to the out-parameter even when
// the check fails.
bool WglMgr::checkConfig(EGLConfig config, int &id) {
    id = egl::configIdOf(config);
    if (id && (egl::configTable[id][egl::ConfigField::SurfaceType] & EGL_WINDOW_BIT)) return true;
    setError(EGL_BAD_MATCH);
    return false;
}

// A linear search over the live contexts that createContext recorded.
bool WglMgr::knownContext(wsi::Context *context) const {
    return std::find(contexts.begin(), contexts.end(), context) != contexts.end();
}

// Only records the handle; the window used for rendering is whatever createWindowSurface wraps.
void WglMgr::setWindow(EGLNativeWindowType native) {
    nativeWindow = native;
}

// The previous window wrapper is destroyed and the new one wrapped before the config and
// attributes are checked. A call that then fails has still replaced window.
EGLSurface WglMgr::createWindowSurface(EGLDisplay, EGLConfig config, EGLNativeWindowType native,
                                       const EGLint *attribList) {
    setWindow(native);
    releaseWindow();
    window = wsi::wrapWindow(display, reinterpret_cast<uintptr_t>(native));
    int id = 0;
    if (!checkConfig(config, id)) return EGL_NO_SURFACE;
    // attribList may be null. Pairs are walked until EGL_NONE, and any pair not in the accepted
    // table fails with EGL_BAD_MATCH.
    for (const EGLint *a = attribList; a && a[0] != EGL_NONE; a += 2) {
        if (!acceptedSurfaceAttribute(a[0], a[1])) {
            setError(EGL_BAD_MATCH);
            return EGL_NO_SURFACE;
        }
    }
    const int format = egl::configPixelFormat(display, id);
    // These failures return no surface without setting an error code.
    if (format <= 0 || !window || !wsi::setPixelFormat(window, format)) return EGL_NO_SURFACE;
    int width = 0, height = 0;
    wsi::clientSize(window, width, height);
    // Twelve fields are zero except the client width at positions 5 and 9 and the height at 7 and
    // 11. For example, a 640x480 window gives {0,0,0,0,0,640,0,480,0,640,0,480}.
    const int caps[12] = {0, 0, 0, 0, 0, width, 0, height, 0, width, 0, height};
    std::copy(std::begin(caps), std::end(caps), scaleCaps.field);
    surfaceConfig = id;
    // The per-surface state lives in window, surfaceConfig and scaleCaps; the handle returned does
    // not carry it.
    return windowSurfaceHandle;
}

// Checks the fixed answers first, then the attributes left unwritten, then the live ones. value
// may be null in every case, and only unknown attributes record EGL_BAD_ATTRIBUTE.
EGLBoolean WglMgr::querySurface(EGLDisplay, EGLSurface, EGLint attribute, EGLint *value) {
    for (const FixedAnswer &answer : fixedSurfaceAnswers) {
        if (answer.attribute != attribute) continue;
        if (value) *value = answer.value;
        return EGL_TRUE;
    }
    if (std::find(std::begin(unwrittenSurfaceAttributes), std::end(unwrittenSurfaceAttributes),
                  attribute) != std::end(unwrittenSurfaceAttributes))
        return EGL_TRUE;
    // The size is read from the window now, so it follows resizes.
    int width = 0, height = 0;
    if (window) wsi::clientSize(window, width, height);
    switch (attribute) {
    case EGL_CONFIG_ID:
        if (value) *value = surfaceConfig;
        return EGL_TRUE;
    case EGL_WIDTH:
        if (value) *value = width;
        return EGL_TRUE;
    case EGL_HEIGHT:
        if (value) *value = height;
        return EGL_TRUE;
    default:
        setError(EGL_BAD_ATTRIBUTE);
        return EGL_FALSE;
    }
}

// A null attribList leaves clientVersion at 0, which is allowed. A non-null list must name
// EGL_CONTEXT_CLIENT_VERSION with a value from 1 to 3; an empty list, or one without such a pair,
// fails without setting an error.
EGLContext WglMgr::createContext(EGLDisplay, EGLConfig config, EGLContext,
                                 const EGLint *attribList) {
    int id = 0;
    if (!checkConfig(config, id)) return EGL_NO_CONTEXT;
    const int format = egl::configPixelFormat(display, id);
    if (format <= 0) return EGL_NO_CONTEXT;
    EGLint clientVersion = 0;
    if (attribList) {
        if (attribList[0] == EGL_NONE) return EGL_NO_CONTEXT;
        // The last in-range pair wins and out-of-range values are skipped. For example, {VERSION,
        // 4, VERSION, 2} yields 2.
        for (const EGLint *a = attribList; a[0] != EGL_NONE; a += 2)
            if (a[0] == EGL_CONTEXT_CLIENT_VERSION && a[1] >= 1 && a[1] <= 3) clientVersion = a[1];
        if (!clientVersion) return EGL_NO_CONTEXT;
    }
    // Pending host commands are finished first, but only once glFinish is bound and some host
    // context is current.
    if (eglState.gl.glFinish && wsi::currentContext()) eglState.gl.glFinish();
    if (window && !wsi::setPixelFormat(window, format)) return EGL_NO_CONTEXT;
    // Contexts never share objects; the version-3 request asks for version 1.0 of the
    // compatibility profile, which gives the host's highest.
    wsi::ContextOptions options;
    if (clientVersion == 3) options.majorVersion = 1;
    wsi::Context *context = wsi::createContext(display, format, options);
    if (!context) return EGL_NO_CONTEXT;
    glrc = context;
    contexts.push_back(context);
    return context;
}

// The ES destroy hook and the reset of glrc run before the handle is checked, so they also happen
// for a refused handle.
EGLBoolean WglMgr::destroyContext(EGLDisplay, EGLContext context) {
    if (eglState.es.destroyContext) eglState.es.destroyContext();
    auto *host = static_cast<wsi::Context *>(context);
    glrc = nullptr;
    // A handle this display did not create is refused instead of handed to the host.
    if (!knownContext(host)) return EGL_FALSE;
    // The context is unbound first if it is the current one, so it is never current when the host
    // destroys it.
    if (wsi::currentContext() == host) wsi::makeCurrent(nullptr, nullptr);
    wsi::destroyContext(host);
    contexts.erase(std::find(contexts.begin(), contexts.end(), host));
    // The recorded current context is cleared even when the destroyed one was not current.
    eglState.currentContext = EGL_NO_CONTEXT;
    return EGL_TRUE;
}

// A null context releases: the host is unbound with no window and ES initialize is skipped, but
// es.makeCurrent is still called with null. A non-null context must be known, then bound, then
// have ES initialised, then made current in ES. Only that last step records EGL_BAD_CONTEXT, and
// the read surface is ignored.
EGLBoolean WglMgr::makeCurrent(EGLDisplay dpy, EGLSurface draw, EGLSurface, EGLContext context) {
    auto *host = static_cast<wsi::Context *>(context);
    if (host && !knownContext(host)) return EGL_FALSE;
    if (!wsi::makeCurrent(host ? window : nullptr, host)) return EGL_FALSE;
    if (host && !(eglState.es.initialize && eglState.es.initialize())) return EGL_FALSE;
    if (!(eglState.es.makeCurrent && eglState.es.makeCurrent(context))) {
        setError(EGL_BAD_CONTEXT);
        return EGL_FALSE;
    }
    eglState.currentContext = context;
    eglState.currentSurface = draw;
    eglState.currentDisplay = dpy;
    if (host) {
        // Reapplies the stored interval. This works now because currentContext was set just above,
        // which swapInterval requires.
        swapInterval(dpy, eglState.swapInterval);
        if (egl::configTable[surfaceConfig][egl::ConfigField::SampleBuffers] != 0 &&
            eglState.gl.glEnable)
            eglState.gl.glEnable(0x809D); // GL_MULTISAMPLE
    }
    return EGL_TRUE;
}

// The context handle is ignored. Answers come from the last window surface's config, and the
// client version always reads 2.
EGLBoolean WglMgr::queryContext(EGLDisplay, EGLContext, EGLint attribute, EGLint *value) {
    const FixedAnswer answers[] = {
        {EGL_CONFIG_ID, surfaceConfig},
        {EGL_RENDER_BUFFER, EGL_BACK_BUFFER},
        {EGL_CONTEXT_CLIENT_TYPE, EGL_OPENGL_ES_API},
        {EGL_CONTEXT_CLIENT_VERSION, 2},
    };
    for (const FixedAnswer &answer : answers) {
        if (answer.attribute != attribute) continue;
        if (value) *value = answer.value;
        return EGL_TRUE;
    }
    setError(EGL_BAD_ATTRIBUTE);
    return EGL_FALSE;
}

// The scale, rotate, transparency and colour-key passes run, then presentation is wrapped in ES
// swap0 and swap1 calls using the current client size. Only the result of presentation is
// returned.
EGLBoolean WglMgr::swapBuffers(EGLDisplay, EGLSurface) {
    if (!window) return EGL_FALSE;
    applyScale();
    applyRotate();
    applyTransparency();
    applyColorKey();
    int width = 0, height = 0;
    wsi::clientSize(window, width, height);
    if (eglState.es.swap0) eglState.es.swap0(width, height);
    const bool presented = wsi::present(window);
    if (eglState.es.swap1) eglState.es.swap1(width, height);
    return presented ? EGL_TRUE : EGL_FALSE;
}

EGLBoolean WglMgr::swapInterval(EGLDisplay, EGLint interval) {
    if (!eglState.currentContext) {
        setError(EGL_BAD_CONTEXT);
        return EGL_FALSE;
    }
    // The interval is stored before the window call, so makeCurrent can reapply it even when there
    // is no window and EGL_FALSE is returned.
    eglState.swapInterval = interval;
    return window && wsi::setSwapInterval(window, interval) ? EGL_TRUE : EGL_FALSE;
}

EGLBoolean WglMgr::copyBuffers(EGLDisplay, EGLSurface, EGLNativePixmapType target) {
    if (!target) {
        setError(EGL_BAD_NATIVE_PIXMAP);
        return EGL_FALSE;
    }
    if (!window) return EGL_FALSE;
    int width = 0, height = 0;
    wsi::clientSize(window, width, height);
    // A zero-sized window or an unbound ES read hook returns EGL_FALSE without setting an error.
    if (width <= 0 || height <= 0 || !eglState.es.readBuffer) return EGL_FALSE;
    // Four bytes per pixel, computed in size_t; for example, 640x480 needs 1,228,800 bytes.
    std::vector<unsigned char> pixels(std::size_t(width) * height * 4);
    eglState.es.readBuffer(width, height, pixels.data());
    return wsi::copyToPixmap(window, reinterpret_cast<uintptr_t>(target), width, height,
                             pixels.data())
               ? EGL_TRUE
               : EGL_FALSE;
}
