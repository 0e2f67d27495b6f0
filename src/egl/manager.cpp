// The display manager: loading of the host GL library, the ES library and the optional
// device-driver EGL library, the binding of their entry points, and the error code.
#include "configs.h"
#include "wgl_manager.h"

#include <algorithm>
#include <cstdio>
#include <string>

// Process-wide state shared with surfaces.cpp. InitEGL fills its host GL and ES function pointers,
// initialize sets esModule and terminate clears it, and makeCurrent records the current context,
// surface, display and swap interval here.
EglState eglState;

namespace {

#if defined(_WIN32)
// The file names given to platform::loadModule and platform::loadedModule are the DLL names on
// Windows.
constexpr const char *esLibraryName = "libGLESv2.dll";
constexpr const char *eglLibraryName = "libEGL.dll";
#else
// Elsewhere they are the versioned shared-object names.
constexpr const char *esLibraryName = "libGLESv2.so.2";
constexpr const char *eglLibraryName = "libEGL.so.1";
#endif

// The device-driver EGL library's functions are looked up and kept; none is called.
constexpr const char *driverEglNames[] = {
    "eglGetError",
    "eglGetDisplay",
    "eglInitialize",
    "eglTerminate",
    "eglQueryString",
    "eglGetConfigs",
    "eglChooseConfig",
    "eglGetConfigAttrib",
    "eglCreateWindowSurface",
    "eglCreatePbufferSurface",
    "eglCreatePixmapSurface",
    "eglDestroySurface",
    "eglQuerySurface",
    "eglBindAPI",
    "eglQueryAPI",
    "eglWaitClient",
    "eglReleaseThread",
    "eglCreatePbufferFromClientBuffer",
    "eglSurfaceAttrib",
    "eglBindTexImage",
    "eglReleaseTexImage",
    "eglSwapInterval",
    "eglCreateContext",
    "eglDestroyContext",
    "eglMakeCurrent",
    "eglGetCurrentContext",
    "eglGetCurrentSurface",
    "eglGetCurrentDisplay",
    "eglQueryContext",
    "eglWaitGL",
    "eglWaitNative",
    "eglSwapBuffers",
    "eglCopyBuffers",
    "eglGetProcAddress",
};
// Holds one slot per name in driverEglNames, filled in the same order by bindDriverEgl. When a
// lookup fails, slots from that name onward keep their earlier contents, which are null at process
// start.
void *driverEglFunctions[std::size(driverEglNames)];

// Host functions that must exist in the host GL library, in lookup order; the first
// two are kept for the EGL library's own calls.
const char *const hostFunctionNames[] = {
    "glFinish",
    "glEnable",
    wsi::hostGlLoaderName,
    wsi::hostContextFunctionNames[0],
    wsi::hostContextFunctionNames[1],
    wsi::hostContextFunctionNames[2],
    "glGetIntegerv",
    "glBindTexture",
    "glGetTexLevelParameteriv",
    "glGetTexImage",
    "glTexImage2D",
};

// Looks up every name in order and stops at the first missing one after showing an error box.
// Failure is reported only through that box, since nothing is returned.
void bindDriverEgl(platform::Module driver) {
    for (std::size_t i = 0; i < std::size(driverEglNames); ++i) {
        driverEglFunctions[i] = platform::findSymbol(driver, driverEglNames[i]);
        if (!driverEglFunctions[i]) {
            const std::string text =
                std::string("Could not load from Nerio device driver: ") + driverEglNames[i];
            platform::errorBox("ERROR", text.c_str());
            return;
        }
    }
}

// Binds the __es* functions from `module`, stopping at the first missing one.
template <std::size_t N>
bool bindEsInterface(platform::Module module, const char *const (&names)[N], void *(&slots)[N],
                     const char *version) {
    // Slot i always matches name i. On a miss at index i, the slots before i hold found addresses,
    // slot i is null and later slots are left as they were.
    for (std::size_t i = 0; i < N; ++i) {
        slots[i] = platform::findSymbol(module, names[i]);
        if (!slots[i]) {
            const std::string text = std::string("Emulator failure.  Could not initialized ES ") +
                                     version + " entry point: " + names[i];
            platform::errorBox("ERROR", text.c_str());
            return false;
        }
    }
    return true;
}

// Both lists have the same length and order, so bindEsList can map each index to the same
// interface member. Only index 2 differs by name and by target member.
constexpr const char *es30Names[] = {
    "__esInitialize",   "__esMakeCurrent",  "__es3GetProcAddress",
    "__esSwap0",        "__esSwap1",        "__esDestroyContext",
    "__esReadBuffer",   "__esReadBufferNS", "__esReadFrontBufferNS",
    "__esWriteBufferNS"};
constexpr const char *es20Names[] = {
    "__esInitialize",   "__esMakeCurrent",  "__esGetProcAddress",
    "__esSwap0",        "__esSwap1",        "__esDestroyContext",
    "__esReadBuffer",   "__esReadBufferNS", "__esReadFrontBufferNS",
    "__esWriteBufferNS"};

// Overwrites only when the lookup found something. A member bound by an earlier call, such as one
// from the 3.0 list, survives a later list that lacks that name.
template <typename Slot> void store(Slot &slot, void *found) {
    if (found) slot = reinterpret_cast<Slot>(found);
}

// Binds one list into the interface; what was found before a missing name stays bound.
bool bindEsList(platform::Module module, const char *const (&names)[10], bool es3) {
    // Zero-initialised so that slots after a missing name read as null, and store then leaves
    // those members untouched.
    void *slots[10] = {};
    const bool complete = bindEsInterface(module, names, slots, es3 ? "3.0" : "2.0");
    EsInterface &es = eglState.es;
    store(es.initialize, slots[0]);
    store(es.makeCurrent, slots[1]);
    // Index 2 goes to es3GetProcAddress for the 3.0 list and to getProcAddress for the 2.0 list.
    store(es3 ? es.es3GetProcAddress : es.getProcAddress, slots[2]);
    store(es.swap0, slots[3]);
    store(es.swap1, slots[4]);
    store(es.destroyContext, slots[5]);
    store(es.readBuffer, slots[6]);
    store(es.readBufferNS, slots[7]);
    store(es.readFrontBufferNS, slots[8]);
    store(es.writeBufferNS, slots[9]);
    return complete;
}

// Every host function must be present: the first miss shows an error box and returns false before
// any eglState pointer is written. After that it binds the 3.0 list from es30 and, if that is
// complete and es20 is given, the 2.0 list.
bool InitEGL(platform::Module opengl32, platform::Module es30, platform::Module es20) {
    std::printf("Entering InitEGL() ..");
    std::printf("hInst: %p, m_es30HInst: %p, m_es20HInst: %p\n", opengl32, es30, es20);
    std::fflush(stdout);
    void *found[std::size(hostFunctionNames)] = {};
    for (std::size_t i = 0; i < std::size(hostFunctionNames); ++i) {
        found[i] = platform::findSymbol(opengl32, hostFunctionNames[i]);
        if (!found[i]) {
            const std::string text =
                std::string("Emulator failure.  Could not initialize WGL entry point: ") +
                hostFunctionNames[i];
            platform::errorBox("ERROR", text.c_str());
            return false;
        }
    }
    // Only glFinish and glEnable are stored; the other host names are checked for presence only.
    eglState.gl.glFinish = reinterpret_cast<decltype(eglState.gl.glFinish)>(found[0]);
    eglState.gl.glEnable = reinterpret_cast<decltype(eglState.gl.glEnable)>(found[1]);
    bool complete = true;
    if (es30) {
        complete = bindEsList(es30, es30Names, true);
        // The ES 2.0 lookup comes from the same library, so that both lookups serve
        // eglGetProcAddress.
        if (complete)
            eglState.es.getProcAddress = reinterpret_cast<void (*(*)(const char *))()>(
                platform::findSymbol(es30, "__esGetProcAddress"));
    }
    // If es30 is present but its list was incomplete, es20 is not tried. If es30 is null, complete
    // is still true, so es20 alone is bound.
    if (complete && es20) complete = bindEsList(es20, es20Names, false);
    return complete;
}

} // namespace

// The address of this function is also what loadDriverEgl and loadEsLibrary pass to
// platform::moduleFolder to find the folder of the module holding this code.
IEglMgr *createManager() {
    return new WglMgr;
}

// The window wrapper is destroyed before the display connection it was made on is closed. Loaded
// modules are freed only by terminate, not here.
WglMgr::~WglMgr() {
    releaseWindow();
    if (display) wsi::closeDisplay(display);
}

// Read-and-clear: the first call returns the pending code and resets it to EGL_SUCCESS. Before
// initialize, that code is EGL_NOT_INITIALIZED.
EGLint WglMgr::getError() {
    const EGLint error = lastError;
    lastError = EGL_SUCCESS;
    return error;
}

void WglMgr::setError(EGLint code) {
    lastError = code;
}

// Any earlier connection is closed before one is opened for id. If display ends up null, a later
// initialize fails with EGL_NOT_INITIALIZED.
void WglMgr::setNativeDisplay(EGLNativeDisplayType id) {
    nativeDisplay = id;
    if (display) wsi::closeDisplay(display);
    display = wsi::openDisplay(id);
}

EGLNativeDisplayType WglMgr::getNativeDisplay() {
    return nativeDisplay;
}

// Only records the API; nothing else in these files reads boundApi.
void WglMgr::bindApi(EGLenum api) {
    boundApi = api;
}

platform::Module WglMgr::getOpengl32() {
    return opengl32;
}

bool WglMgr::loadDriverEgl() {
    // The driver library is loaded from its own folder as the current one, so that its
    // own dependencies beside it are found; the application's current folder is kept.
    const std::string saved = platform::currentDirectory();
    // The folder string is joined directly to a name, as loadEsLibrary also does. For example,
    // "/opt/emu/" gives "/opt/emu/driver", and the library is then loaded from
    // "/opt/emu/driver/libEGL.so.1" on non-Windows builds.
    const std::string folder =
        platform::moduleFolder(reinterpret_cast<const void *>(&createManager)) + "driver";
    platform::setCurrentDirectory(folder);
    driverEgl = platform::loadModule((folder + platform::pathSeparator() + eglLibraryName).c_str());
    // The saved directory is restored before the result is examined, so the application's folder
    // comes back whether or not the load worked.
    platform::setCurrentDirectory(saved);
    return driverEgl != nullptr;
}

// The ES library beside this library, or one already loaded that is this system's:
// never another libGLESv2 of the system.
bool WglMgr::loadEsLibrary() {
    // For example, a module folder of "/opt/emu/" yields "/opt/emu/libGLESv2.so.2".
    const std::string beside =
        platform::moduleFolder(reinterpret_cast<const void *>(&createManager)) + esLibraryName;
    es30Module = platform::loadModule(beside.c_str());
    if (!es30Module) {
        // Falls back to a library of that name already in the process. It is taken only if it
        // exports __esInitialize; otherwise it is given back through freeModule.
        platform::Module loaded = platform::loadedModule(esLibraryName);
        if (loaded && platform::findSymbol(loaded, "__esInitialize"))
            es30Module = loaded;
        else if (loaded)
            platform::freeModule(loaded);
    }
    return es30Module != nullptr;
}

// Steps, in order: check the display, load the host GL library, load the ES library and the driver
// EGL library on first use, then bind entry points through InitEGL. On success the version is
// reported as 1.4.
EGLBoolean WglMgr::initialize(EGLDisplay, EGLint *major, EGLint *minor) {
    if (!display) { // no window system to talk to (no X server)
        setError(EGL_NOT_INITIALIZED);
        return EGL_FALSE;
    }
    // The host library is kept across calls and loaded again only after terminate has freed it.
    if (!opengl32) opengl32 = platform::loadModule(wsi::hostGlLibraryName);
    if (!opengl32) {
        setError(EGL_NOT_INITIALIZED);
        return EGL_FALSE;
    }
    // The ES and driver libraries are loaded only while no ES module is held, so a repeated
    // initialize just rebinds entry points.
    if (!es30Module) {
        if (!loadEsLibrary()) {
            // The host library is released so that a later attempt starts from nothing loaded.
            platform::freeModule(opengl32);
            opengl32 = nullptr;
            setError(EGL_NOT_INITIALIZED);
            return EGL_FALSE;
        }
        eglState.esModule = es30Module;
        loadDriverEgl();
        bindDriverEgl(driverEgl);
    }
    // If binding fails, the loaded modules stay held until terminate frees them.
    if (!InitEGL(opengl32, es30Module, es20Module)) {
        setError(EGL_NOT_INITIALIZED);
        return EGL_FALSE;
    }
    // Both out-pointers may be null.
    if (major) *major = 1;
    if (minor) *minor = 4;
    setError(EGL_SUCCESS);
    return EGL_TRUE;
}

// Frees the ES 2.0, ES 3.0 and host GL modules in that order and nulls each one, so a later
// initialize reloads them. The driver EGL module and the display connection are kept, and the
// result is always EGL_TRUE.
EGLBoolean WglMgr::terminate() {
    releaseWindow();
    for (platform::Module *module : {&es20Module, &es30Module, &opengl32}) {
        if (*module) platform::freeModule(*module);
        *module = nullptr;
    }
    eglState.esModule = nullptr;
    return EGL_TRUE;
}

// The pointer is nulled, so a second call does nothing.
void WglMgr::releaseWindow() {
    if (window) wsi::destroyWindow(window);
    window = nullptr;
}

// Looks the name up linearly in a fixed table. An unknown name records EGL_BAD_PARAMETER and
// returns null; the strings returned are static and live for the whole process.
const char *WglMgr::queryString(EGLDisplay, EGLint name) {
    static constexpr struct {
        EGLint name;
        const char *value;
    } strings[] = {
        {EGL_VENDOR, "Vantrel EGL Emulator"},
        {EGL_VERSION, "1.4 Vantrel Emu"},
        {EGL_EXTENSIONS, ""},
        {EGL_CLIENT_APIS, "OpenGL_ES"},
    };
    for (const auto &entry : strings)
        if (entry.name == name) return entry.value;
    setError(EGL_BAD_PARAMETER);
    return nullptr;
}

// The configs offered are those whose buffer size is the desktop's colour depth.
EGLBoolean WglMgr::getConfigs(EGLConfig *configs, EGLint configSize, EGLint *numConfig) {
    *numConfig = 0;
    // numConfig must be non-null because it is written unconditionally. The colour depth comes
    // from the current display connection.
    return egl::getConfigs(wsi::desktopColorBits(display), configs, configSize, numConfig);
}

EGLBoolean WglMgr::chooseConfig(const EGLint *attribList, EGLConfig *configs, EGLint configSize,
                                EGLint *numConfig) {
    EGLint error = EGL_SUCCESS;
    const EGLBoolean chosen = egl::chooseConfig(wsi::desktopColorBits(display), attribList, configs,
                                                configSize, numConfig, error);
    // Only a non-success code overwrites lastError, so an error already pending survives a
    // successful call.
    if (error != EGL_SUCCESS) setError(error);
    return chosen;
}

EGLBoolean WglMgr::getConfigAttrib(EGLConfig config, EGLint attribute, EGLint *value) {
    EGLint error = EGL_SUCCESS;
    // The display itself is handed over here, unlike getConfigs and chooseConfig, which pass only
    // its colour depth.
    const EGLBoolean answered = egl::getConfigAttrib(display, config, attribute, value, error);
    if (error != EGL_SUCCESS) setError(error);
    return answered;
}
