// The display manager on the platform's window system (WGL on Windows, GLX on X11),
// shared by the files that implement its operations.
#pragma once

#include "egl_manager.h"

// Serves one display connection and at most one window. initialize loads and binds the libraries,
// createWindowSurface wraps the window, and createContext, makeCurrent and swapBuffers drive
// rendering on it. terminate frees the libraries again.
class WglMgr : public IEglMgr {
  public:
    ~WglMgr() override;
    EGLint getError() override;
    void setError(EGLint code) override;
    EGLBoolean initialize(EGLDisplay dpy, EGLint *major, EGLint *minor) override;
    EGLBoolean terminate() override;
    const char *queryString(EGLDisplay dpy, EGLint name) override;
    EGLBoolean getConfigs(EGLConfig *configs, EGLint configSize, EGLint *numConfig) override;
    EGLBoolean chooseConfig(const EGLint *attribList, EGLConfig *configs, EGLint configSize,
                            EGLint *numConfig) override;
    EGLBoolean getConfigAttrib(EGLConfig config, EGLint attribute, EGLint *value) override;
    EGLBoolean querySurface(EGLDisplay dpy, EGLSurface surface, EGLint attribute,
                            EGLint *value) override;
    EGLContext createContext(EGLDisplay dpy, EGLConfig config, EGLContext share,
                             const EGLint *attribList) override;
    EGLBoolean destroyContext(EGLDisplay dpy, EGLContext context) override;
    void setWindow(EGLNativeWindowType window) override;
    EGLSurface createWindowSurface(EGLDisplay dpy, EGLConfig config, EGLNativeWindowType window,
                                   const EGLint *attribList) override;
    EGLBoolean makeCurrent(EGLDisplay dpy, EGLSurface draw, EGLSurface read,
                           EGLContext context) override;
    EGLBoolean queryContext(EGLDisplay dpy, EGLContext context, EGLint attribute,
                            EGLint *value) override;
    EGLBoolean swapBuffers(EGLDisplay dpy, EGLSurface surface) override;
    EGLBoolean swapInterval(EGLDisplay dpy, EGLint interval) override;
    EGLBoolean copyBuffers(EGLDisplay dpy, EGLSurface surface, EGLNativePixmapType target) override;
    void setNativeDisplay(EGLNativeDisplayType display) override;
    EGLNativeDisplayType getNativeDisplay() override;
    void bindApi(EGLenum api) override;
    platform::Module getOpengl32() override;
    bool loadDriverEgl() override;

  private:
    // Config id 1-8 whose surface type allows windows; otherwise records EGL_BAD_MATCH.
    bool checkConfig(EGLConfig config, int &id);
    // Used by makeCurrent and destroyContext to refuse handles not created by this manager.
    bool knownContext(wsi::Context *context) const;
    // Sets es30Module only; initialize copies it into eglState.esModule.
    bool loadEsLibrary();
    // Destroys the window wrapper and nulls it.
    void releaseWindow();

    EGLNativeDisplayType nativeDisplay = nullptr;
    // Starts as EGL_NOT_INITIALIZED, so getError reports that until a call sets another code.
    EGLint lastError = EGL_NOT_INITIALIZED;
    wsi::Display *display = nullptr; // the display connection ("hdc" before a surface)
    // Written by setWindow and not read by anything else shown.
    EGLNativeWindowType nativeWindow{};
    wsi::Window *window = nullptr; // the window surface
    // The host GL library, loaded by initialize and freed by terminate.
    platform::Module opengl32 = nullptr;
    platform::Module es30Module = nullptr;
    // Passed to InitEGL and freed by terminate; nothing in these files loads it.
    platform::Module es20Module = nullptr;
    // Loaded on the first initialize; terminate does not free it.
    platform::Module driverEgl = nullptr;
    wsi::Context *glrc = nullptr;         // the last context created
    std::vector<wsi::Context *> contexts; // every live context, to refuse stale handles
    // The config id from the last createWindowSurface that got past checkConfig, or 0 before one
    // does. queryContext and makeCurrent read it.
    int surfaceConfig = 0;
    EGLenum boundApi = 0;
    // Filled from the client size each time createWindowSurface succeeds.
    EGLSurfaceScaleCaps scaleCaps{};
};
