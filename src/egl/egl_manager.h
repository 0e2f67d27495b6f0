// The EGL library's display manager: the one object behind EGLDisplay. It owns the
// loaded modules, the window surface, the host contexts and the EGL error code, and
// drives the ES library through its private __es* interface.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "EGL/eglext_vantrel.h"
#include "os.h"
#include "wsi.h"

#include <vector>

// The display manager's operations, in slot order. The composite-surface family
// (from applyColorKey on) answers 0 unless a manager supports composition.
class IEglMgr {
  public:
    // eglTerminate deletes the manager through this interface pointer, so the virtual destructor
    // is what lets a derived manager release its modules, surface and contexts.
    virtual ~IEglMgr() = default;
    // eglGetError forwards here whenever a manager exists, so the error code lives in the manager
    // and is gone once eglTerminate deletes it.
    virtual EGLint getError() = 0;
    // Every entry point records its failure through this, including EGL_SUCCESS after a successful
    // eglInitialize.
    virtual void setError(EGLint code) = 0;
    // Called twice in the shown flow: by eglGetDisplay with null version pointers right after
    // creation, then by eglInitialize with the application's pointers, so null outputs and a
    // repeat call both reach it.
    virtual EGLBoolean initialize(EGLDisplay dpy, EGLint *major, EGLint *minor) = 0;
    virtual EGLBoolean terminate() = 0;
    virtual const char *queryString(EGLDisplay dpy, EGLint name) = 0;
    // Reached only after the entry point has matched the display and rejected a null `numConfig`
    // with EGL_BAD_PARAMETER.
    virtual EGLBoolean getConfigs(EGLConfig *configs, EGLint configSize, EGLint *numConfig) = 0;
    virtual EGLBoolean chooseConfig(const EGLint *attribList, EGLConfig *configs, EGLint configSize,
                                    EGLint *numConfig) = 0;
    // Takes no display: the entry point has already checked it.
    virtual EGLBoolean getConfigAttrib(EGLConfig config, EGLint attribute, EGLint *value) = 0;
    virtual EGLBoolean querySurface(EGLDisplay dpy, EGLSurface surface, EGLint attribute,
                                    EGLint *value) = 0;
    // On a non-null result, eglCreateContext records the client version from `attribList`, and
    // that version decides whether eglGetProcAddress serves anything.
    virtual EGLContext createContext(EGLDisplay dpy, EGLConfig config, EGLContext share,
                                     const EGLint *attribList) = 0;
    virtual EGLBoolean destroyContext(EGLDisplay dpy, EGLContext context) = 0;
    virtual void setWindow(EGLNativeWindowType window) = 0;
    virtual EGLSurface createWindowSurface(EGLDisplay dpy, EGLConfig config,
                                           EGLNativeWindowType window,
                                           const EGLint *attribList) = 0;
    // The entry point has already required `draw` and `read` to be both the window surface or both
    // null.
    virtual EGLBoolean makeCurrent(EGLDisplay dpy, EGLSurface draw, EGLSurface read,
                                   EGLContext context) = 0;
    virtual EGLBoolean queryContext(EGLDisplay dpy, EGLContext context, EGLint attribute,
                                    EGLint *value) = 0;
    virtual EGLBoolean swapBuffers(EGLDisplay dpy, EGLSurface surface) = 0;
    virtual EGLBoolean swapInterval(EGLDisplay dpy, EGLint interval) = 0;
    virtual EGLBoolean copyBuffers(EGLDisplay dpy, EGLSurface surface,
                                   EGLNativePixmapType target) = 0;
    // eglGetDisplay stores the application's native display here once, right after creating the
    // manager.
    virtual void setNativeDisplay(EGLNativeDisplayType display) = 0;
    // Later eglGetDisplay calls compare against this value; a different native display gets
    // EGL_NO_DISPLAY.
    virtual EGLNativeDisplayType getNativeDisplay() = 0;
    // Receives only EGL_OPENGL_ES_API; eglBindAPI rejects every other API before calling.
    virtual void bindApi(EGLenum api) = 0;
    virtual platform::Module getOpengl32() = 0;
    virtual bool loadDriverEgl() = 0;

    // Composite-surface family.
    virtual unsigned applyColorKey() { return 0; }
    virtual unsigned colorKeyEnable(void *, void *, unsigned) { return 0; }
    virtual unsigned setColorKey(void *, void *, int, int, int) { return 0; }
    virtual unsigned getColorKey(void *, void *, unsigned *, int *, int *, int *) { return 0; }
    virtual unsigned applyScale() { return 0; }
    virtual unsigned scaleEnable(void *, void *, unsigned) { return 0; }
    virtual unsigned setScale(void *, void *, EGLSurfaceScaleRect *, EGLSurfaceScaleRect *) {
        return 0;
    }
    virtual unsigned getScale(void *, void *, unsigned *, EGLSurfaceScaleRect *,
                              EGLSurfaceScaleRect *) {
        return 0;
    }
    virtual unsigned getScaleCaps(void *, void *, EGLSurfaceScaleCaps *) { return 0; }
    virtual unsigned applyRotate() { return 0; }
    virtual unsigned rotateEnable(void *, void *, unsigned) { return 0; }
    virtual unsigned setRotate(void *, void *, unsigned, unsigned, unsigned) { return 0; }
    virtual unsigned getRotate(void *, void *, unsigned *, unsigned *, unsigned *, unsigned *) {
        return 0;
    }
    virtual unsigned getRotateCaps(void *, void *, unsigned *, unsigned *, unsigned *) { return 0; }
    virtual unsigned applyTransparency() { return 0; }
    virtual unsigned transparencyEnable(void *, void *, unsigned) { return 0; }
    virtual unsigned setTransparency(void *, void *, int) { return 0; }
    virtual unsigned getTransparency(void *, void *, unsigned *, int *) { return 0; }
    virtual unsigned setTransparencyMap(void *, void *, void *) { return 0; }
    virtual unsigned getTransparencyMap(void *, void *, unsigned *, void **) { return 0; }
    virtual unsigned getTransparencyCaps(void *, void *, unsigned *, unsigned *, unsigned *) {
        return 0;
    }
    virtual unsigned applyOverlay() { return 0; }
    // The one member of the family returning a pointer; the default null means no composite
    // surface is made.
    virtual void *createCompositeSurface(void *, void *, const int *) { return nullptr; }
    virtual unsigned overlayEnable(void *, void *, unsigned) { return 0; }
    virtual unsigned overlayLayerEnable(void *, void *, int, unsigned) { return 0; }
    virtual unsigned overlayBind(void *, void *, void *, int, unsigned) { return 0; }
    virtual unsigned getOverlayBinding(void *, void *, void **, int *) { return 0; }
    virtual unsigned getOverlay(void *, void *, unsigned *, unsigned *) { return 0; }
    virtual unsigned getOverlayCaps(void *, void *, EGLCompositeSurfaceCaps *) { return 0; }
};

// The ES library's private interface, bound by name when the display is initialised.
struct EsInterface {
    bool (*initialize)();
    bool (*makeCurrent)(void *context);
    // eglGetProcAddress tries this lookup first and getProcAddress second; a null pointer skips
    // that step rather than failing.
    void (*(*getProcAddress)(const char *))();
    void (*(*es3GetProcAddress)(const char *))();
    void (*swap0)(int width, int height);
    void (*swap1)(int width, int height);
    void (*destroyContext)();
    void (*readBuffer)(int width, int height, void *destination);
    void (*readBufferNS)(int width, int height, void *destination);
    void (*readFrontBufferNS)(int width, int height, void *destination);
    void (*writeBufferNS)(int width, int height, const void *source);
};

// Host GL functions the EGL library calls itself.
struct EglHostFunctions {
    // Used by the wait entry points to block on host GL work; when unbound they still succeed
    // without waiting.
    void(KHRONOS_APIENTRY *glFinish)();
    void(KHRONOS_APIENTRY *glEnable)(unsigned cap);
};

// Process-wide state of the EGL library.
struct EglState {
    // Doubles as the EGLDisplay: entry points compare the application's handle with this pointer.
    // Null before eglGetDisplay and after eglTerminate, which makes most entry points fail.
    IEglMgr *manager = nullptr; // the one display
    // eglTerminate destroys this context through eglDestroyContext before clearing it.
    EGLContext currentContext = EGL_NO_CONTEXT;
    // eglDestroySurface and eglTerminate reset this; the wait functions require it to be the
    // window surface while a context is current.
    EGLSurface currentSurface = EGL_NO_SURFACE;
    EGLDisplay currentDisplay = EGL_NO_DISPLAY;
    // eglTerminate puts this back to 1.
    EGLint swapInterval = 1;
    // eglGetProcAddress serves names only while this is 2 or 3, so it answers null until the first
    // context exists.
    EGLint clientVersion = 0; // of the last context created
    EsInterface es{};
    EglHostFunctions gl{};
    // Searched for names beginning with "gl" once both ES lookups miss; null skips that step.
    platform::Module esModule = nullptr; // the ES library, for names of its own exports
};

// The single instance shared by all entry points; its pointer members are cleared by eglTerminate.
extern EglState eglState;

// The one window surface's handle.
inline EGLSurface const windowSurfaceHandle = reinterpret_cast<EGLSurface>(1);

// Creates the manager for `display` (not initialised yet).
IEglMgr *createManager();
