// esemu: runs ES applications on the emulator and tells what it emulates.
//
//   esemu run PROGRAM [ARGS...]   the program, with the emulator's libraries found first
//   esemu info                    identity, limits, extensions, settings, video memory
//   esemu config ARGS...          es-control ARGS...
//
// The launcher lives in the build's output folder beside libEGL and libGLESv2, and finds
// everything it needs there. It does not link the libraries: `info` loads them at run
// time from that folder, the way an application's loader would find them.
#include "os.h"
#include "process.h"
#include "wsi.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Exit codes.
constexpr int exitOk = 0;
// Returned for every failure that happens before any program runs: libraries or the tool not
// found, no display, or an EGL or library lookup failure; 126 and 127 come from process.h instead.
constexpr int exitFailed = 1; // libraries missing, no display, EGL failure
constexpr int exitUsage = 2;

#if defined(_WIN32)
// These are the file names librariesBuilt checks and infoCommand loads. On Windows the DLL search
// includes PATH, which is why run puts the launcher's folder first on that variable.
constexpr char eglLibraryName[] = "libEGL.dll";
constexpr char esLibraryName[] = "libGLESv2.dll";
constexpr char controlToolName[] = "es-control.exe";
constexpr char searchPathVariable[] = "PATH";
#else
// The versioned names an application's dynamic loader looks for. LD_LIBRARY_PATH is searched
// before the system folders, so putting the launcher's folder first there makes the emulator's
// copies win.
constexpr char eglLibraryName[] = "libEGL.so.1";
constexpr char esLibraryName[] = "libGLESv2.so.2";
constexpr char controlToolName[] = "es-control";
constexpr char searchPathVariable[] = "LD_LIBRARY_PATH";
#endif

// Adjacent string literals join into one constant, so the preprocessor branch inside it picks the
// run paragraph for the platform at compile time.
constexpr char usageText[] =
    "usage: esemu COMMAND [ARGUMENTS]\n"
    "\n"
    "Runs OpenGL ES applications on the ES emulator, whose libraries are in the\n"
    "launcher's own folder.\n"
    "\n"
    "commands:\n"
    "  run PROGRAM [ARGS...]  runs PROGRAM (looked up on PATH like a shell does) with the\n"
#if defined(_WIN32)
    "                         launcher's folder first on PATH, so that it loads the\n"
    "                         emulator's libEGL.dll and libGLESv2.dll; exits with the\n"
    "                         program's exit code\n"
#else
    "                         launcher's folder first on LD_LIBRARY_PATH, so that it\n"
    "                         loads the emulator's libEGL.so.1 and libGLESv2.so.2\n"
#endif
    "  info                   loads the emulator as an application does and prints the\n"
    "                         GPU it presents: identity, limits, extensions, settings and\n"
    "                         the video memory in use (needs a display)\n"
    "  config ARGS...         runs es-control ARGS... (the settings tool; try 'config help')\n"
    "  help                   this text\n"
    "\n"
    "Exit status: that of the program or es-control for run and config; otherwise 0 done,\n"
    "1 the emulator cannot be loaded or there is no display, 2 bad command line; 126 or\n"
    "127 when the program cannot be run or is not found.\n";

// Passes `code` through so callers can write `return usage(...)`; help prints to stdout with 0,
// and usage errors print to stderr with 2.
int usage(FILE *stream, int code) {
    std::fputs(usageText, stream);
    return code;
}

// The message, a blank line, then the full usage text, all on standard error; it returns 2.
int usageError(const std::string &message) {
    std::fprintf(stderr, "esemu: %s\n\n", message.c_str());
    return usage(stderr, exitUsage);
}

// Prints one line to standard error and returns 1, so call sites can `return failure(...)`
// directly.
int failure(const std::string &message) {
    std::fprintf(stderr, "esemu: %s\n", message.c_str());
    return exitFailed;
}

// The launcher's folder, with a trailing separator.
std::string launcherFolder() {
    // moduleFolder is given an address inside the launcher's own code, here this function's own,
    // rather than the working folder.
    return platform::moduleFolder(reinterpret_cast<const void *>(&launcherFolder));
}

bool fileExists(const std::string &path) {
    std::error_code error;
    // The error_code overload makes a missing or unreadable path give false instead of throwing; a
    // directory of that name also counts as absent.
    return std::filesystem::is_regular_file(path, error);
}

// Both libraries are beside the launcher; otherwise says which one is not.
bool librariesBuilt(const std::string &folder) {
    // EGL is checked first, so when both files are missing only the EGL one is named. The message
    // is printed here, and callers only return exitFailed.
    for (const char *name : {eglLibraryName, esLibraryName})
        if (!fileExists(folder + name)) {
            failure("the emulator libraries are not built: " + folder + name + " is missing");
            return false;
        }
    return true;
}

// ---- run, config ----

int runCommand(const std::vector<std::string> &args) {
    // args[0] is the program, and the rest are its arguments.
    if (args.empty()) return usageError("run: no program given");
    const std::string folder = launcherFolder();
    // Checked before the environment is touched, so a failed check leaves the search path as it
    // was.
    if (!librariesBuilt(folder)) return exitFailed;
    // Changes this process's environment, which the program started next inherits.
    esemu::prependToSearchPath(searchPathVariable, folder);
    // true asks for a PATH lookup of a bare name. On POSIX success never returns here; on Windows
    // the child's exit code comes back.
    return esemu::replaceWith(args[0], {args.begin() + 1, args.end()}, true);
}

int configCommand(const std::vector<std::string> &args) {
    // The tool is run by its full path, so no lookup is needed (false below). Its arguments pass
    // unchanged, and unlike run the search path is not altered.
    const std::string tool = launcherFolder() + controlToolName;
    if (!fileExists(tool))
        return failure("the settings tool is not built: " + tool + " is missing");
    return esemu::replaceWith(tool, args, false);
}

// ---- info ----

// The entry points `info` uses, found by name in the loaded libraries.
struct EmulatorFunctions {
    // Each field type comes from the header declaration through decltype, so every pointer has the
    // exact signature the EGL and ES headers give. All stay null until bindAll fills them.
    decltype(&eglGetDisplay) getDisplay = nullptr;
    decltype(&eglInitialize) initialize = nullptr;
    decltype(&eglTerminate) terminate = nullptr;
    decltype(&eglGetError) getError = nullptr;
    decltype(&eglQueryString) queryString = nullptr;
    decltype(&eglChooseConfig) chooseConfig = nullptr;
    decltype(&eglGetConfigAttrib) getConfigAttrib = nullptr;
    decltype(&eglCreateWindowSurface) createWindowSurface = nullptr;
    decltype(&eglDestroySurface) destroySurface = nullptr;
    decltype(&eglCreateContext) createContext = nullptr;
    decltype(&eglDestroyContext) destroyContext = nullptr;
    decltype(&eglMakeCurrent) makeCurrent = nullptr;
    decltype(&glGetString) getString = nullptr;
    decltype(&glGetIntegerv) getIntegerv = nullptr;
    decltype(&glGetFloatv) getFloatv = nullptr;
    decltype(&glGetError) glError = nullptr;
    // These two entry points are not in the standard headers, so their signatures are written out
    // here and have to match what the library exports.
    int (*controlPanelConfig)(int *config, unsigned version) = nullptr;
    void (*videoMemoryUsed)(int *bytes) = nullptr;
};

// One template fills every field whatever its pointer type. Missing names accumulate
// comma-separated: eglGetDisplay then eglTerminate failing gives "eglGetDisplay, eglTerminate".
template <typename Function>
bool bind(platform::Module module, const char *name, Function &function, std::string &missing) {
    function = reinterpret_cast<Function>(platform::findSymbol(module, name));
    if (!function) missing += std::string(missing.empty() ? "" : ", ") + name;
    return function != nullptr;
}

// Every bind runs even after one fails, so the error names all missing entry points at once. EGL
// names are looked up in the EGL module, and GL and emulator names in the ES module.
bool bindAll(platform::Module egl, platform::Module es, EmulatorFunctions &f,
             std::string &missing) {
    bind(egl, "eglGetDisplay", f.getDisplay, missing);
    bind(egl, "eglInitialize", f.initialize, missing);
    bind(egl, "eglTerminate", f.terminate, missing);
    bind(egl, "eglGetError", f.getError, missing);
    bind(egl, "eglQueryString", f.queryString, missing);
    bind(egl, "eglChooseConfig", f.chooseConfig, missing);
    bind(egl, "eglGetConfigAttrib", f.getConfigAttrib, missing);
    bind(egl, "eglCreateWindowSurface", f.createWindowSurface, missing);
    bind(egl, "eglDestroySurface", f.destroySurface, missing);
    bind(egl, "eglCreateContext", f.createContext, missing);
    bind(egl, "eglDestroyContext", f.destroyContext, missing);
    bind(egl, "eglMakeCurrent", f.makeCurrent, missing);
    bind(es, "glGetString", f.getString, missing);
    bind(es, "glGetIntegerv", f.getIntegerv, missing);
    bind(es, "glGetFloatv", f.getFloatv, missing);
    bind(es, "glGetError", f.glError, missing);
    bind(es, "ZORBEmuGetControlPanelConfig", f.controlPanelConfig, missing);
    bind(es, "ZORBEmuVideoMemoryUsed", f.videoMemoryUsed, missing);
    // Success is judged from the accumulated list, not from the individual bind results.
    return missing.empty();
}

std::string hex(unsigned value) {
    char text[16];
    // Uppercase, padded to at least four digits: 0x500 prints "0x0500". A 32-bit value needs at
    // most 11 characters with the terminator, so 16 is enough.
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// Splits on the space character only, and a run of spaces yields no empty words; a null text gives
// an empty list. For example "A  B " gives {"A", "B"}.
std::vector<std::string> words(const char *text) {
    std::vector<std::string> list;
    std::string word;
    for (const char *c = text ? text : ""; *c; ++c) {
        if (*c != ' ') {
            word += *c;
        } else if (!word.empty()) {
            list.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) list.push_back(word);
    return list;
}

void printRow(const char *name, const std::string &value) {
    // The 42-column pad fits the longest limit name, GL_MAX_TRANSFORM_FEEDBACK_SEPARATE_ATTRIBS,
    // exactly 42 characters, so values line up. A longer name is not cut; it just pushes its value
    // right.
    std::printf("  %-42s %s\n", name, value.c_str());
}

void printWordList(const char *title, const char *text) {
    const std::vector<std::string> list = words(text);
    // The count in the heading is the number of words found, printed before the words one per
    // line.
    std::printf("\n%s (%zu)\n", title, list.size());
    for (const std::string &word : list) std::printf("  %s\n", word.c_str());
}

// The limits shown, as glGetIntegerv (or glGetFloatv for ranges) answers them.
struct Limit {
    const char *name;
    GLenum value;
    // At most 2, because limitValue's buffers hold two values.
    int count;
    // true means the limit is read with glGetFloatv and printed with %g.
    bool real;
};

constexpr Limit limits[] = {
    {"GL_MAX_TEXTURE_SIZE", GL_MAX_TEXTURE_SIZE, 1, false},
    {"GL_MAX_CUBE_MAP_TEXTURE_SIZE", GL_MAX_CUBE_MAP_TEXTURE_SIZE, 1, false},
    {"GL_MAX_3D_TEXTURE_SIZE", GL_MAX_3D_TEXTURE_SIZE, 1, false},
    {"GL_MAX_ARRAY_TEXTURE_LAYERS", GL_MAX_ARRAY_TEXTURE_LAYERS, 1, false},
    {"GL_MAX_RENDERBUFFER_SIZE", GL_MAX_RENDERBUFFER_SIZE, 1, false},
    {"GL_MAX_VIEWPORT_DIMS", GL_MAX_VIEWPORT_DIMS, 2, false},
    {"GL_MAX_VERTEX_ATTRIBS", GL_MAX_VERTEX_ATTRIBS, 1, false},
    {"GL_MAX_VERTEX_UNIFORM_VECTORS", GL_MAX_VERTEX_UNIFORM_VECTORS, 1, false},
    {"GL_MAX_FRAGMENT_UNIFORM_VECTORS", GL_MAX_FRAGMENT_UNIFORM_VECTORS, 1, false},
    {"GL_MAX_VARYING_VECTORS", GL_MAX_VARYING_VECTORS, 1, false},
    {"GL_MAX_TEXTURE_IMAGE_UNITS", GL_MAX_TEXTURE_IMAGE_UNITS, 1, false},
    {"GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS", GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, 1, false},
    {"GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS", GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 1, false},
    {"GL_MAX_DRAW_BUFFERS", GL_MAX_DRAW_BUFFERS, 1, false},
    {"GL_MAX_COLOR_ATTACHMENTS", GL_MAX_COLOR_ATTACHMENTS, 1, false},
    {"GL_MAX_SAMPLES", GL_MAX_SAMPLES, 1, false},
    {"GL_MAX_UNIFORM_BUFFER_BINDINGS", GL_MAX_UNIFORM_BUFFER_BINDINGS, 1, false},
    {"GL_MAX_TRANSFORM_FEEDBACK_SEPARATE_ATTRIBS", GL_MAX_TRANSFORM_FEEDBACK_SEPARATE_ATTRIBS, 1,
     false},
    {"GL_ALIASED_POINT_SIZE_RANGE", GL_ALIASED_POINT_SIZE_RANGE, 2, true},
    {"GL_ALIASED_LINE_WIDTH_RANGE", GL_ALIASED_LINE_WIDTH_RANGE, 2, true},
    {"GL_SUBPIXEL_BITS", GL_SUBPIXEL_BITS, 1, false},
    {"GL_NUM_COMPRESSED_TEXTURE_FORMATS", GL_NUM_COMPRESSED_TEXTURE_FORMATS, 1, false},
    {"GL_NUM_SHADER_BINARY_FORMATS", GL_NUM_SHADER_BINARY_FORMATS, 1, false},
    {"GL_NUM_PROGRAM_BINARY_FORMATS", GL_NUM_PROGRAM_BINARY_FORMATS, 1, false},
    {"GL_NUM_EXTENSIONS", GL_NUM_EXTENSIONS, 1, false},
};

// Looks up one limit and formats it. Two values are joined with " x ": {4096, 4096} prints "4096 x
// 4096".
std::string limitValue(const EmulatorFunctions &f, const Limit &limit) {
    // Zeroed so that a query writing nothing still prints defined numbers.
    GLint integers[2] = {};
    GLfloat reals[2] = {};
    if (limit.real)
        f.getFloatv(limit.value, reals);
    else
        f.getIntegerv(limit.value, integers);
    // A limit the current context does not know, such as GL_MAX_3D_TEXTURE_SIZE on an ES 2
    // context, raises GL_INVALID_ENUM. Reading the error here also clears it, so the next query
    // starts clean.
    if (f.glError() != GL_NO_ERROR) return "(not available)";
    std::string text;
    for (int i = 0; i < limit.count; ++i) {
        if (i) text += " x ";
        if (limit.real) {
            char number[32];
            // %g drops trailing zeros: a range {1.0, 1024.0} prints "1 x 1024".
            std::snprintf(number, sizeof number, "%g", double(reals[i]));
            text += number;
        } else {
            text += std::to_string(integers[i]);
        }
    }
    return text;
}

// The control panel's view of the settings, in its order.
constexpr const char *controlPanelNames[8] = {"Log mode",
                                              "Gpu_Mem",
                                              "Use_ES_Compiler",
                                              "Magenta_Shader_Number",
                                              "Dump_Shaders_For_SC_Dev",
                                              "ScreenWidth",
                                              "ScreenHeight",
                                              "CommandBufSize"};

// Prints two views in turn: the values the loaded library reports, then the store as listed by
// es-control, run as a child that writes to the same stdout.
void printSettings(const EmulatorFunctions &f, const std::string &folder) {
    std::printf("\nSettings the library read at load\n");
    // Eight slots, one per entry of controlPanelNames and in the same order.
    int values[8] = {};
    // Only a return of 1 is taken to mean the array was filled; 1 is also the version passed in.
    if (f.controlPanelConfig(values, 1) == 1) {
        // Index 1 is Gpu_Mem, where 0 prints as "0 (no budget)".
        for (int i = 0; i < 8; ++i)
            printRow(controlPanelNames[i],
                     std::to_string(values[i]) + (i == 1 && values[i] == 0 ? " (no budget)" : ""));
    } else {
        std::printf("  (the library gave none)\n");
    }
    const std::string tool = folder + controlToolName;
    std::printf("\nSettings store (es-control list)\n");
    if (!fileExists(tool)) {
        std::printf("  (%s is missing)\n", tool.c_str());
        return;
    }
    // A nonzero result includes -1, meaning the tool could not start or did not exit normally.
    // runAndWait flushes stdout first, so the tool's lines follow the heading.
    if (esemu::runAndWait(tool, {"list"}) != 0) std::printf("  (es-control list failed)\n");
}

// A window-capable host pixel format for the config: the one of its native visual where
// the window system has visuals (X11 applications create their window with it),
// otherwise the best match of its sizes, as the EGL library itself picks.
int windowPixelFormat(wsi::Display *display, const EmulatorFunctions &f, EGLDisplay dpy,
                      EGLConfig config) {
    // Reads one attribute of the chosen config; a failed query leaves 0.
    auto attribute = [&](EGLint name) {
        EGLint value = 0;
        f.getConfigAttrib(dpy, config, name, &value);
        return value;
    };
    // 0 means the config names no native visual, which skips straight to the size match.
    const auto visual = static_cast<uint32_t>(attribute(EGL_NATIVE_VISUAL_ID));
    wsi::PixelFormat format;
    // Pixel formats are numbered from 1 through the count inclusive. The first window-capable
    // format with the same visual wins.
    if (visual != 0)
        for (int index = 1; index <= wsi::pixelFormatCount(display); ++index)
            if (wsi::describePixelFormat(display, index, format) && format.window &&
                format.visualId == visual)
                return index;
    // The fallback asks for the config's own sizes, always double-buffered and window-capable. A
    // result of 0 or less means none fits, and the caller checks for that.
    wsi::PixelFormat wanted;
    wanted.redBits = attribute(EGL_RED_SIZE);
    wanted.greenBits = attribute(EGL_GREEN_SIZE);
    wanted.blueBits = attribute(EGL_BLUE_SIZE);
    wanted.alphaBits = attribute(EGL_ALPHA_SIZE);
    wanted.depthBits = attribute(EGL_DEPTH_SIZE);
    wanted.stencilBits = attribute(EGL_STENCIL_SIZE);
    wanted.samples = attribute(EGL_SAMPLES);
    wanted.doubleBuffer = true;
    wanted.window = true;
    return wsi::choosePixelFormat(display, wanted);
}

// What `info` holds open; released in reverse order.
struct InfoSession {
    // A reference, so the EmulatorFunctions must outlive the session. In infoCommand f is declared
    // first and is therefore destroyed last.
    const EmulatorFunctions &f;
    // Each handle keeps its "none" value until created, so the destructor releases only what was
    // made, whichever early return infoCommand takes.
    EGLDisplay dpy = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
    wsi::Display *display = nullptr;
    wsi::Window *window = nullptr;

    explicit InfoSession(const EmulatorFunctions &functions) : f(functions) {}
    ~InfoSession() {
        if (dpy != EGL_NO_DISPLAY) {
            // The context is unbound before it and the surface are destroyed, and the display is
            // terminated last. The EGL surface goes before the window it draws into, and the
            // window before its display.
            f.makeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (context != EGL_NO_CONTEXT) f.destroyContext(dpy, context);
            if (surface != EGL_NO_SURFACE) f.destroySurface(dpy, surface);
            f.terminate(dpy);
        }
        if (window) wsi::destroyWindow(window);
        if (display) wsi::closeDisplay(display);
    }
    // Copying is disabled because a copy would release the same handles a second time.
    InfoSession(const InfoSession &) = delete;
    InfoSession &operator=(const InfoSession &) = delete;
};

// Formats the last EGL error of this thread, e.g. EGL_BAD_MATCH gives "eglMakeCurrent failed (EGL
// error 0x3009)".
std::string eglFailure(const EmulatorFunctions &f, const char *what) {
    return std::string(what) + " failed (EGL error " + hex(unsigned(f.getError())) + ")";
}

int infoCommand() {
    const std::string folder = launcherFolder();
    // The same file check as run, done before any window-system or library work.
    if (!librariesBuilt(folder)) return exitFailed;

    // f is empty here, but the session's destructor only calls through f once dpy is set, and that
    // happens after bindAll succeeds.
    EmulatorFunctions f;
    InfoSession session(f);

    // The window system first: without it the libraries cannot make a context.
#if !defined(_WIN32)
    const char *name = platform::environment("DISPLAY");
    // Checked up front so that an unset DISPLAY gets its own message instead of a generic open
    // failure.
    if (!name || !*name) return failure("no display: DISPLAY is not set (start an X server)");
    session.display = wsi::openDisplay();
    if (!session.display)
        return failure(std::string("no display: cannot open the X display \"") + name + "\"");
#else
    session.display = wsi::openDisplay();
    if (!session.display) return failure("no display: cannot open the screen");
#endif

    // The ES library first, so that the EGL library finds this one already loaded.
    const std::string esPath = folder + esLibraryName, eglPath = folder + eglLibraryName;
    platform::Module es = platform::loadModule(esPath.c_str());
    if (!es) return failure("cannot load " + esPath);
    platform::Module egl = platform::loadModule(eglPath.c_str());
    if (!egl) return failure("cannot load " + eglPath);
    std::string missing;
    // The message lists every missing name, e.g. "the libraries lack glGetFloatv, glGetError".
    if (!bindAll(egl, es, f, missing)) return failure("the libraries lack " + missing);

    // EGL_DEFAULT_DISPLAY leaves the choice of connection to the library instead of passing the
    // wsi display.
    session.dpy = f.getDisplay(EGL_DEFAULT_DISPLAY);
    if (session.dpy == EGL_NO_DISPLAY) return failure("eglGetDisplay found no display");
    EGLint major = 0, minor = 0;
    if (!f.initialize(session.dpy, &major, &minor)) {
        // Cleared so the destructor does not terminate a display that never initialised.
        // eglFailure still reads the error afterwards.
        session.dpy = EGL_NO_DISPLAY;
        return failure(eglFailure(f, "eglInitialize"));
    }
    // Attribute/value pairs ending in EGL_NONE. The sizes are minimums: at least 8 bits per colour
    // and 24 of depth on a window-capable config; alpha and stencil are not asked for.
    const EGLint wanted[] = {EGL_RED_SIZE,     8,
                             EGL_GREEN_SIZE,   8,
                             EGL_BLUE_SIZE,    8,
                             EGL_DEPTH_SIZE,   24,
                             EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
                             EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // At most one config is returned. A call that succeeds but matches nothing gives count 0 and
    // takes the same failure path.
    if (!f.chooseConfig(session.dpy, wanted, &config, 1, &count) || count < 1)
        return failure("no window config: " + eglFailure(f, "eglChooseConfig"));
    // The window must be made in a host format that fits the config, or the window surface could
    // not use it.
    const int format = windowPixelFormat(session.display, f, session.dpy, config);
    if (format <= 0) return failure("no host pixel format fits the window config");
    wsi::WindowOptions options;
    options.title = "esemu info";
    session.window = wsi::createWindow(session.display, format, options);
    if (!session.window) return failure("cannot create a window");
    // The wsi handle is cast to EGL's native window type; a null attribute list takes the
    // defaults.
    session.surface = f.createWindowSurface(
        session.dpy, config,
        reinterpret_cast<EGLNativeWindowType>(wsi::nativeWindow(session.window)), nullptr);
    if (session.surface == EGL_NO_SURFACE) return failure(eglFailure(f, "eglCreateWindowSurface"));
    // ES 3 is tried first, then ES 2. If both fail, the reported error is the one from the ES 2
    // attempt.
    for (EGLint version : {3, 2}) {
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, version, EGL_NONE};
        session.context = f.createContext(session.dpy, config, EGL_NO_CONTEXT, attributes);
        if (session.context != EGL_NO_CONTEXT) break;
    }
    if (session.context == EGL_NO_CONTEXT) return failure(eglFailure(f, "eglCreateContext"));
    // Every glGet below needs this context current; without it the GL queries have no context to
    // answer from.
    if (!f.makeCurrent(session.dpy, session.surface, session.surface, session.context))
        return failure(eglFailure(f, "eglMakeCurrent"));
    // The library's own start-up lines come first, and need not end with a line feed.
    std::printf("\n");

    // glGetString returns GLubyte text, cast to char here; a null result prints "(none)".
    auto glText = [&](GLenum which) {
        const auto *text = reinterpret_cast<const char *>(f.getString(which));
        return std::string(text ? text : "(none)");
    };
    auto eglText = [&](EGLint which) {
        const char *text = f.queryString(session.dpy, which);
        return std::string(text ? text : "(none)");
    };
    // Attributes print as decimal numbers, and a failed query prints 0.
    auto configValue = [&](EGLint which) {
        EGLint value = 0;
        f.getConfigAttrib(session.dpy, config, which, &value);
        return std::to_string(value);
    };

    std::printf("Emulator libraries\n");
    printRow("EGL", eglPath);
    printRow("ES", esPath);
    std::printf("\nIdentity\n");
    printRow("GL_VENDOR", glText(GL_VENDOR));
    printRow("GL_RENDERER", glText(GL_RENDERER));
    printRow("GL_VERSION", glText(GL_VERSION));
    printRow("GL_SHADING_LANGUAGE_VERSION", glText(GL_SHADING_LANGUAGE_VERSION));
    printRow("EGL_VENDOR", eglText(EGL_VENDOR));
    printRow("EGL_VERSION", eglText(EGL_VERSION));
    printRow("EGL_CLIENT_APIS", eglText(EGL_CLIENT_APIS));
    printRow("EGL config",
             configValue(EGL_CONFIG_ID) + " (red " + configValue(EGL_RED_SIZE) + ", green " +
                 configValue(EGL_GREEN_SIZE) + ", blue " + configValue(EGL_BLUE_SIZE) + ", alpha " +
                 configValue(EGL_ALPHA_SIZE) + ", depth " + configValue(EGL_DEPTH_SIZE) +
                 ", stencil " + configValue(EGL_STENCIL_SIZE) + ")");

    std::printf("\nLimits\n");
    for (const Limit &limit : limits) printRow(limit.name, limitValue(f, limit));
    GLint formatCount = 0;
    // Queried again here, beyond the table row, to size the vector that
    // GL_COMPRESSED_TEXTURE_FORMATS fills with exactly that many values.
    f.getIntegerv(GL_NUM_COMPRESSED_TEXTURE_FORMATS, &formatCount);
    // The section is left out entirely when the count is 0 or the query failed. A count of 2
    // prints "(2)" and then two hex values on one line.
    if (f.glError() == GL_NO_ERROR && formatCount > 0) {
        std::vector<GLint> formats(static_cast<size_t>(formatCount));
        f.getIntegerv(GL_COMPRESSED_TEXTURE_FORMATS, formats.data());
        std::string list;
        for (GLint value : formats) list += (list.empty() ? "" : " ") + hex(unsigned(value));
        std::printf("\nCompressed texture formats (%d)\n  %s\n", formatCount, list.c_str());
    }

    // The whole extension string from glGetString is space-separated, and words splits it into one
    // line per extension.
    printWordList("Extensions", glText(GL_EXTENSIONS).c_str());
    printWordList("EGL extensions", eglText(EGL_EXTENSIONS).c_str());

    // Runs after the GL queries, so the es-control listing appears after all the GL output.
    printSettings(f, folder);

    int used = 0;
    f.videoMemoryUsed(&used);
    std::printf("\nVideo memory in use\n");
    // MiB uses integer division, which rounds down: 3145727 bytes prints "3145727 (2 MiB)".
    printRow("bytes", std::to_string(used) + " (" + std::to_string(used / (1024 * 1024)) + " MiB)");
    // Everything the session opened is released by its destructor after this return.
    return exitOk;
}

} // namespace

// argv[1] selects the command and the rest become its arguments. Matching is exact and
// case-sensitive.
int main(int argc, char **argv) {
    if (argc < 2) return usageError("no command given");
    const std::string_view command = argv[1];
    // Empty when only the command was given.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "run") return runCommand(args);
    // The arguments pass through even when empty; es-control decides what to do with none.
    if (command == "config") return configCommand(args);
    if (command == "info") {
        // Only info rejects extra arguments; run and config forward theirs.
        if (!args.empty()) return usageError("info takes no arguments");
        return infoCommand();
    }
    // Three spellings print the help to stdout with 0; any other word is a usage error on stderr
    // with 2.
    if (command == "help" || command == "--help" || command == "-h") return usage(stdout, exitOk);
    return usageError("unknown command '" + std::string(command) + "'");
}
