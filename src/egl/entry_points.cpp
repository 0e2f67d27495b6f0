// The exported EGL 1.4 functions: thin shells that check the display and hand the call
// to the display manager, which keeps the error code.
#include "egl_manager.h"

#include <cstdio>
#include <cstring>

namespace {

// The common first step: a display must exist and be the one asked for. Records
// EGL_BAD_DISPLAY for another handle.
bool checkDisplay(EGLDisplay dpy) {
    // With no manager there is nowhere to keep an error code, so this fails without recording one.
    if (!eglState.manager) return false;
    // The display handle is the manager pointer itself, so a pointer comparison is the whole
    // check.
    if (dpy == static_cast<EGLDisplay>(eglState.manager)) return true;
    eglState.manager->setError(EGL_BAD_DISPLAY);
    return false;
}

// Dereferences without checking; every caller first sees a non-null manager, through checkDisplay
// or its own test.
IEglMgr &manager() {
    return *eglState.manager;
}

// Shared by eglWaitGL, eglWaitClient and eglWaitNative.
EGLBoolean waitClient() {
    if (!eglState.manager) return EGL_FALSE;
    // With no context current there is no client work to wait for, so this succeeds at once.
    if (!eglState.currentContext) return EGL_TRUE;
    // A current context whose surface was destroyed, or never set, fails with
    // EGL_BAD_CURRENT_SURFACE.
    if (eglState.currentSurface != windowSurfaceHandle) {
        manager().setError(EGL_BAD_CURRENT_SURFACE);
        return EGL_FALSE;
    }
    if (eglState.gl.glFinish) eglState.gl.glFinish();
    return EGL_TRUE;
}

using Proc = __eglMustCastToProperFunctionPointerType;

} // namespace

extern "C" {

// Before eglGetDisplay or after eglTerminate there is no manager, so the answer is
// EGL_NOT_INITIALIZED rather than a stored code.
ES_EXPORT EGLint EGLAPIENTRY eglGetError() {
    return eglState.manager ? manager().getError() : EGL_NOT_INITIALIZED;
}

// The first call creates the manager and binds it to `displayId`; later calls return the same
// handle only for that id. For example, after creation with id A, a call with id B gets
// EGL_NO_DISPLAY and records nothing.
ES_EXPORT EGLDisplay EGLAPIENTRY eglGetDisplay(EGLNativeDisplayType displayId) {
    if (eglState.manager)
        return manager().getNativeDisplay() == displayId ? static_cast<EGLDisplay>(eglState.manager)
                                                         : EGL_NO_DISPLAY;
    eglState.manager = createManager();
    manager().setNativeDisplay(displayId);
    // Initialising here, with null version pointers, makes the display usable before the
    // application calls eglInitialize.
    const bool initialised = manager().initialize(eglState.manager, nullptr, nullptr);
    return initialised ? static_cast<EGLDisplay>(eglState.manager) : EGL_NO_DISPLAY;
}

ES_EXPORT EGLBoolean EGLAPIENTRY eglInitialize(EGLDisplay dpy, EGLint *major, EGLint *minor) {
    if (!checkDisplay(dpy)) return EGL_FALSE;
    // Repeats initialisation so the application's version pointers are filled in; success clears
    // the recorded error.
    if (manager().initialize(dpy, major, minor)) {
        manager().setError(EGL_SUCCESS);
        return EGL_TRUE;
    }
    manager().setError(EGL_NOT_INITIALIZED);
    return EGL_FALSE;
}

ES_EXPORT EGLBoolean EGLAPIENTRY eglDestroySurface(EGLDisplay dpy, EGLSurface surface) {
    if (!checkDisplay(dpy)) return EGL_FALSE;
    if (surface != windowSurfaceHandle) {
        manager().setError(EGL_BAD_SURFACE);
        return EGL_FALSE;
    }
    // Only the cached current surface is cleared; the manager is not called.
    eglState.currentSurface = EGL_NO_SURFACE;
    return EGL_TRUE;
}

ES_EXPORT EGLBoolean EGLAPIENTRY eglDestroyContext(EGLDisplay dpy, EGLContext ctx) {
    if (!checkDisplay(dpy)) return EGL_FALSE;
    return manager().destroyContext(dpy, ctx);
}

// The order matters: the current context and surface are destroyed through the exported functions
// while the manager still exists, because their checkDisplay would fail once it is deleted.
ES_EXPORT EGLBoolean EGLAPIENTRY eglTerminate(EGLDisplay dpy) {
    if (!checkDisplay(dpy)) return EGL_FALSE;
    if (eglState.currentContext) eglDestroyContext(dpy, eglState.currentContext);
    eglState.currentContext = EGL_NO_CONTEXT;
    if (eglState.currentSurface) eglDestroySurface(dpy, eglState.currentSurface);
    eglState.currentSurface = EGL_NO_SURFACE;
    eglState.swapInterval = 1;
    eglState.currentDisplay = EGL_NO_DISPLAY;
    manager().terminate();
    // From here every entry point that checks the display fails, and eglGetError answers
    // EGL_NOT_INITIALIZED, until eglGetDisplay creates a new manager.
    delete eglState.manager;
    eglState.manager = nullptr;
    return EGL_TRUE;
}

ES_EXPORT const char *EGLAPIENTRY eglQueryString(EGLDisplay dpy, EGLint name) {
    if (!checkDisplay(dpy)) return nullptr;
    return manager().queryString(dpy, name);
}

// Performs checkDisplay's two checks inline so each failure also prints a message to stdout; a
// null `numConfig` is rejected here before the manager sees it.
ES_EXPORT EGLBoolean EGLAPIENTRY eglGetConfigs(EGLDisplay dpy, EGLConfig *configs,
                                               EGLint configSize, EGLint *numConfig) {
    if (!eglState.manager) {
        std::printf("ERROR: eglGetConfigs(): No pMgr instance!\n");
        std::fflush(stdout);
        return EGL_FALSE;
    }
    if (dpy != static_cast<EGLDisplay>(eglState.manager)) {
        std::printf("ERROR: eglGetConfigs(): EGL_BAD_DISPLAY!\n");
        std::fflush(stdout);
        manager().setError(EGL_BAD_DISPLAY);
        return EGL_FALSE;
    }
    if (!numConfig) {
        std::printf("ERROR: eglGetConfigs(): *num_config==NULL!\n");
        std::fflush(stdout);
        manager().setError(EGL_BAD_PARAMETER);
        return EGL_FALSE;
    }
    return manager().getConfigs(configs, configSize, numConfig);
}

ES_EXPORT EGLBoolean EGLAPIENTRY eglChooseConfig(EGLDisplay dpy, const EGLint *attribList,
                                                 EGLConfig *configs, EGLint configSize,
                                                 EGLint *numConfig) {
    if (!checkDisplay(dpy)) return EGL_FALSE;
    // A null `numConfig` is rejected before the manager is reached, even when `configs` is also
    // null.
    if (!numConfig) {
        manager().setError(EGL_BAD_PARAMETER);
        return EGL_FALSE;
    }
    return manager().chooseConfig(attribList, configs, configSize, numConfig);
}

ES_EXPORT EGLBoolean EGLAPIENTRY eglGetConfigAttrib(EGLDisplay dpy, EGLConfig config,
                                                    EGLint attribute, EGLint *value) {
    if (!checkDisplay(dpy)) return EGL_FALSE;
    return manager().getConfigAttrib(config, attribute, value);
}

// Performs the display checks inline with printed messages, leaving validation of the config and
// window to the manager.
ES_EXPORT EGLSurface EGLAPIENTRY eglCreateWindowSurface(EGLDisplay dpy, EGLConfig config,
                                                        EGLNativeWindowType win,
                                                        const EGLint *attribList) {
    if (!eglState.manager) {
        std::printf("ERROR: eglCreateWindowSurface(): pMgr == NULL, return EGL_NO_SURFACE;\n");
        std::fflush(stdout);
        return EGL_NO_SURFACE;
    }
    if (dpy != static_cast<EGLDisplay>(eglState.manager)) {
        std::printf("ERROR: eglCreateWindowSurface(): pMgr != dpy, return EGL_NO_SURFACE;\n");
        std::fflush(stdout);
        manager().setError(EGL_BAD_DISPLAY);
        return EGL_NO_SURFACE;
    }
    return manager().createWindowSurface(dpy, config, win, attribList);
}

// No surface attribute can be set: this always fails, recording EGL_BAD_PARAMETER for the right
// display, EGL_BAD_DISPLAY for another, and nothing without a manager.
ES_EXPORT EGLBoolean EGLAPIENTRY eglSurfaceAttrib(EGLDisplay dpy, EGLSurface, EGLint, EGLint) {
    if (eglState.manager)
        manager().setError(dpy == static_cast<EGLDisplay>(eglState.manager) ? EGL_BAD_PARAMETER
                                                                            : EGL_BAD_DISPLAY);
    return EGL_FALSE;
}

ES_EXPORT EGLBoolean EGLAPIENTRY eglQuerySurface(EGLDisplay dpy, EGLSurface surface,
                                                 EGLint attribute, EGLint *value) {
    if (!checkDisplay(dpy)) return EGL_FALSE;
    // The window surface is the only surface this library hands out, so any other handle is
    // EGL_BAD_SURFACE.
    if (surface != windowSurfaceHandle) {
        manager().setError(EGL_BAD_SURFACE);
        return EGL_FALSE;
    }
    return manager().querySurface(dpy, surface, attribute, value);
}

// Pixmap and pbuffer surfaces and texture binding are not offered.
ES_EXPORT EGLBoolean EGLAPIENTRY eglBindTexImage(EGLDisplay, EGLSurface, EGLint) {
    return EGL_FALSE;
}
ES_EXPORT EGLBoolean EGLAPIENTRY eglReleaseTexImage(EGLDisplay, EGLSurface, EGLint) {
    return EGL_FALSE;
}
// These unsupported calls check no display and record no error code.
ES_EXPORT EGLSurface EGLAPIENTRY eglCreatePbufferSurface(EGLDisplay, EGLConfig, const EGLint *) {
    return EGL_NO_SURFACE;
}
ES_EXPORT EGLSurface EGLAPIENTRY eglCreatePixmapSurface(EGLDisplay, EGLConfig, EGLNativePixmapType,
                                                        const EGLint *) {
    return EGL_NO_SURFACE;
}
ES_EXPORT EGLSurface EGLAPIENTRY eglCreatePbufferFromClientBuffer(EGLDisplay, EGLenum,
                                                                  EGLClientBuffer, EGLConfig,
                                                                  const EGLint *) {
    return EGL_NO_SURFACE;
}

ES_EXPORT EGLBoolean EGLAPIENTRY eglBindAPI(EGLenum api) {
    if (!eglState.manager) return EGL_FALSE;
    // OpenGL ES is the only API accepted; only the manager's existence is checked, since there is
    // no display argument.
    if (api == EGL_OPENGL_ES_API) {
        manager().bindApi(api);
        return EGL_TRUE;
    }
    manager().setError(EGL_BAD_PARAMETER);
    return EGL_FALSE;
}

// Answers OpenGL ES even before any eglBindAPI, since no other API can be bound.
ES_EXPORT EGLenum EGLAPIENTRY eglQueryAPI() {
    return EGL_OPENGL_ES_API;
}

ES_EXPORT EGLContext EGLAPIENTRY eglCreateContext(EGLDisplay dpy, EGLConfig config,
                                                  EGLContext shareContext,
                                                  const EGLint *attribList) {
    if (!checkDisplay(dpy)) return EGL_NO_CONTEXT;
    EGLContext context = manager().createContext(dpy, config, shareContext, attribList);
    if (context) {
        // Defaults to 3; an EGL_CONTEXT_CLIENT_VERSION entry overrides it, the last one winning.
        // For example, {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE} gives 2, and a null list gives 3.
        eglState.clientVersion = 3;
        for (const EGLint *a = attribList; a && a[0] != EGL_NONE; a += 2)
            if (a[0] == EGL_CONTEXT_CLIENT_VERSION) eglState.clientVersion = a[1];
    }
    return context;
}

ES_EXPORT EGLBoolean EGLAPIENTRY eglMakeCurrent(EGLDisplay dpy, EGLSurface draw, EGLSurface read,
                                                EGLContext ctx) {
    if (!checkDisplay(dpy)) return EGL_FALSE;
    // Mixed pairs are refused: a window `draw` with a null `read`, or the reverse, is
    // EGL_BAD_SURFACE.
    const bool surfacesValid =
        draw == windowSurfaceHandle ? read == windowSurfaceHandle : !draw && !read;
    if (!surfacesValid) {
        manager().setError(EGL_BAD_SURFACE);
        return EGL_FALSE;
    }
    return manager().makeCurrent(dpy, draw, read, ctx);
}

ES_EXPORT EGLContext EGLAPIENTRY eglGetCurrentContext() {
    // Reads cached state without any display check, so it works after eglTerminate too.
    return eglState.currentContext;
}

ES_EXPORT EGLDisplay EGLAPIENTRY eglGetCurrentDisplay() {
    return eglState.currentDisplay;
}

ES_EXPORT EGLSurface EGLAPIENTRY eglGetCurrentSurface(EGLint readdraw) {
    if (!eglState.manager) return EGL_NO_SURFACE;
    // With a single surface, draw and read always name the same one.
    if (readdraw == EGL_DRAW || readdraw == EGL_READ) return eglState.currentSurface;
    manager().setError(EGL_BAD_PARAMETER);
    return EGL_NO_SURFACE;
}

ES_EXPORT EGLBoolean EGLAPIENTRY eglQueryContext(EGLDisplay dpy, EGLContext ctx, EGLint attribute,
                                                 EGLint *value) {
    if (!checkDisplay(dpy)) return EGL_FALSE;
    return manager().queryContext(dpy, ctx, attribute, value);
}

ES_EXPORT EGLBoolean EGLAPIENTRY eglWaitGL() {
    return waitClient();
}

ES_EXPORT EGLBoolean EGLAPIENTRY eglWaitClient() {
    return waitClient();
}

ES_EXPORT EGLBoolean EGLAPIENTRY eglWaitNative(EGLint engine) {
    // Any engine other than the core native one fails without recording an error.
    return engine == EGL_CORE_NATIVE_ENGINE ? waitClient() : EGL_FALSE;
}

ES_EXPORT EGLBoolean EGLAPIENTRY eglSwapBuffers(EGLDisplay dpy, EGLSurface surface) {
    if (!checkDisplay(dpy)) return EGL_FALSE;
    // Unlike eglQuerySurface, the surface handle is checked by the manager, not here.
    return manager().swapBuffers(dpy, surface);
}

ES_EXPORT EGLBoolean EGLAPIENTRY eglCopyBuffers(EGLDisplay dpy, EGLSurface surface,
                                                EGLNativePixmapType target) {
    if (!checkDisplay(dpy)) return EGL_FALSE;
    return manager().copyBuffers(dpy, surface, target);
}

ES_EXPORT EGLBoolean EGLAPIENTRY eglSwapInterval(EGLDisplay dpy, EGLint interval) {
    if (!checkDisplay(dpy)) return EGL_FALSE;
    return manager().swapInterval(dpy, interval);
}

ES_EXPORT EGLBoolean EGLAPIENTRY eglReleaseThread() {
    // All state is process-wide, so there is nothing per thread to release.
    return EGL_TRUE;
}

// EGL images come with their own support; until then no image can be made.
ES_EXPORT EGLImageKHR EGLAPIENTRY eglCreateImageKHR(EGLDisplay dpy, EGLContext, EGLenum,
                                                    EGLClientBuffer, const EGLint *) {
    // checkDisplay has already recorded EGL_BAD_DISPLAY for a wrong handle, so EGL_BAD_PARAMETER
    // is recorded only for the right display.
    if (checkDisplay(dpy)) manager().setError(EGL_BAD_PARAMETER);
    return EGL_NO_IMAGE_KHR;
}

ES_EXPORT EGLBoolean EGLAPIENTRY eglDestroyImageKHR(EGLDisplay dpy, EGLImageKHR) {
    if (checkDisplay(dpy)) manager().setError(EGL_BAD_PARAMETER);
    return EGL_FALSE;
}

} // extern "C"

namespace {

// A name and function pair searched by the last step of eglGetProcAddress.
struct ExtensionFunction {
    const char *name;
    Proc proc;
};

// This library's extension functions with plain names.
const ExtensionFunction extensionFunctions[] = {
    {"eglCreateImageKHR", reinterpret_cast<Proc>(&eglCreateImageKHR)},
    {"eglDestroyImageKHR", reinterpret_cast<Proc>(&eglDestroyImageKHR)},
};

} // namespace

extern "C" {

// Before any context is created nothing is served. Contexts of both versions use the
// ES 3.0 lookup, then the ES 2.0 one; a name both miss that the ES library exports is
// then found by name (loaders fetch every core function this way), and this library's
// own extension functions are served too.
ES_EXPORT Proc EGLAPIENTRY eglGetProcAddress(const char *name) {
    // A client version of 0 (no context yet) or any value other than 2 or 3 makes every lookup
    // return null.
    if (!name || (eglState.clientVersion != 2 && eglState.clientVersion != 3)) return nullptr;
    if (eglState.es.es3GetProcAddress)
        if (Proc found = eglState.es.es3GetProcAddress(name)) return found;
    if (eglState.es.getProcAddress)
        if (Proc found = eglState.es.getProcAddress(name)) return found;
    // A "gl" name that both ES lookups missed returns the export search result, even when that is
    // null; such names never reach the extension table below.
    if (std::strncmp(name, "gl", 2) == 0 && eglState.esModule)
        return reinterpret_cast<Proc>(platform::findSymbol(eglState.esModule, name));
    // A linear scan with exact, case-sensitive name comparison.
    for (const ExtensionFunction &function : extensionFunctions)
        if (std::strcmp(function.name, name) == 0) return function.proc;
    return nullptr;
}

} // extern "C"
