// Library initialisation on the current host context: the host table, the host driver
// checks, and the extension list of the emulated GPU.
#include "entry.h"
#include "state.h"

#include "wsi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

bool hostSupportsGL43 = false;
bool hostSupportsGL33 = false;

namespace {

platform::Module hostLibrary = nullptr;
bool versionWarningShown = false;
std::size_t extensionCount = 0;
constinit std::string extensionString; // constant-initialised: read at load time

// The first 32 are always advertised; the rest need an OpenGL 4.3 host.
constexpr const char *extensionNames[] = {
    "GL_ZORB_alpha_test",
    "GL_ZORB_compressed_3DC_texture",
    "GL_ZORB_compressed_ATC_texture",
    "GL_ZORB_logic_op",
    "GL_ZORB_shader_binary_Y310",
    "GL_ZORB_performance_monitor",
    "GL_EXT_color_buffer_float",
    "GL_EXT_color_buffer_half_float",
    "GL_EXT_texture_filter_anisotropic",
    "GL_EXT_texture_format_BGRA8888",
    "GL_EXT_texture_type_2_10_10_10_REV",
    "GL_OES_compressed_ETC1_RGB8_texture",
    "GL_OES_compressed_paletted_texture",
    "GL_OES_depth_texture",
    "GL_OES_depth24",
    "GL_OES_element_index_uint",
    "GL_OES_fragment_precision_high",
    "GL_OES_packed_depth_stencil",
    "GL_OES_rgb8_rgba8",
    "GL_OES_standard_derivatives",
    "GL_OES_texture_3D",
    "GL_OES_texture_float",
    "GL_OES_texture_float_linear",
    "GL_OES_texture_half_float",
    "GL_OES_texture_half_float_linear",
    "GL_OES_texture_npot",
    "GL_OES_vertex_half_float",
    "GL_OES_vertex_type_10_10_10_2",
    "GL_OES_framebuffer_object",
    "GL_OES_fbo_render_mipmap",
    "GL_VANT_writeonly_rendering",
    "GL_NV_fence",
    // OpenGL 4.3 hosts only
    "GL_EXT_shader_integer_mix",
    "GL_KHR_blend_equation_advanced",
    "GL_OES_sample_shading",
    "GL_OES_sample_variables",
    "GL_OES_shader_multisample_interpolation",
    "GL_OES_texture_storage_multisample_2d_array",
    "GL_OES_texture_stencil8",
};
constexpr std::size_t baseExtensionCount = 32;

// Rebuilt at every initialisation, so each extension is named once however often the
// library is initialised.
void buildExtensionList() {
    extensionCount = hostSupportsGL43 ? std::size(extensionNames) : baseExtensionCount;
    extensionString.clear();
    for (std::size_t i = 0; i < extensionCount; ++i) {
        if (i) extensionString += ' ';
        extensionString += extensionNames[i];
    }
}

// Loads the host GL library (one more reference each time; the latest is kept) and
// fills the host table.
bool loadHostTable(const char *hostLibraryName) {
    platform::Module module = platform::loadModule(hostLibraryName);
    if (!module) return false;
    if (hostLibrary) platform::freeModule(hostLibrary);
    hostLibrary = module;
    return InitES(module);
}

void reportLoadFailure() {
    std::printf("ERROR: __esInitialize(): InitES() FAILED..\n");
    std::printf("ERROR: __esInitialize(): InitESext() FAILED..\n");
    std::fflush(stdout);
}

const char *hostString(GLenum name) {
    return reinterpret_cast<const char *>(host.glGetString(name));
}

void warnAboutOldHost(const char *version) {
    std::string warning = "Emulator warning: your OpenGL driver does not support OpenGL 3.3 or "
                          "greater. This is required to emulate OpenGL ES 3.0.  Your version is: ";
    if (version) {
        warning += version;
    } else {
        std::printf("ERROR: Version string is NULL..\n");
        std::fflush(stdout);
    }
    if (versionWarningShown) return;
    versionWarningShown = true;
    platform::warningBox("ERROR", warning.c_str());
}

} // namespace

int hostVersionNumber(const char *version) {
    // The first and third characters, read as a decimal number the way atoi would: "4.3"
    // gives 43, "10.1" gives 1. Never reads past the end of a short text.
    if (!version || !version[0]) return 0;
    const char digits[3] = {version[0], version[1] ? version[2] : '\0', '\0'};
    return std::atoi(digits);
}

bool initialiseLibrary(const char *hostLibraryName) {
    if (!loadHostTable(hostLibraryName)) {
        reportLoadFailure();
        return false;
    }
    hostString(GL_VENDOR);
    hostString(GL_RENDERER);
    const char *version = hostString(GL_VERSION);
    hostString(GL_SHADING_LANGUAGE_VERSION);
    const char *extensions = hostString(GL_EXTENSIONS);

    const int number = hostVersionNumber(version);
    hostSupportsGL33 = number >= 33;
    if (number < 33) warnAboutOldHost(version);
    if (extensions && !std::strstr(extensions, "GL_EXT_framebuffer_object")) {
        platform::errorBox("ERROR", "Emulator failure.  Your OpenGL driver does not export "
                                    "GL_EXT_framebuffer_object.");
        return false;
    }
    hostSupportsGL43 = number >= 43;
    if (!hostSupportsGL43) {
        std::printf("WARNING: OpenGL 4.3 not supported.  Disabling extensions requiring OpenGL "
                    "4.3.\n");
        std::fflush(stdout);
    }
    buildExtensionList();
    return true;
}

void resetInitialisation() {
    hostLibrary = nullptr;
    hostSupportsGL43 = false;
    hostSupportsGL33 = false;
    extensionCount = 0;
    extensionString.clear();
}

void releaseHostLibrary() {
    if (hostLibrary) platform::freeModule(hostLibrary);
    hostLibrary = nullptr;
}

std::size_t advertisedExtensionCount() {
    return extensionCount;
}

extern "C" {

ES_EXPORT bool __esInitialize() {
    return initialiseLibrary(wsi::hostGlLibraryName);
}

// For a host program that made its own GL context current (with GLFW): no driver checks,
// and the OpenGL 4.3 extensions stay off.
ES_EXPORT bool __esInitializeFromGLFW() {
    std::fprintf(stderr, "__esInitializeFromGLFW");
    std::fflush(stderr);
    const bool loaded = loadHostTable(wsi::hostGlLibraryName);
    if (glGetError() != GL_NO_ERROR) return false;
    if (!loaded) {
        reportLoadFailure();
        return false;
    }
    for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION})
        hostString(name);
    hostSupportsGL33 = hostVersionNumber(hostString(GL_VERSION)) >= 33;
    if (glGetError() != GL_NO_ERROR) return false;
    hostSupportsGL43 = false;
    buildExtensionList();
    return true;
}

} // extern "C"

// ---- Identity strings ----

namespace {

struct IdentityString {
    GLenum name;
    const char *value; // null: the extension string
};

constexpr IdentityString identityStrings[] = {
    {GL_VENDOR, "Vantrel"},
    {GL_RENDERER, "Vantrel OpenGL ES 3.0 Emulator"},
    {GL_VERSION, "OpenGL ES 3.0 Vantrel Emu"},
    {GL_EXTENSIONS, nullptr},
    {GL_SHADING_LANGUAGE_VERSION, "OpenGL ES GLSL 3.00"},
};

// The host's own strings are asked for under the standard name plus this offset.
constexpr GLenum privateNameOffset = 0x10000;

} // namespace

extern "C" {

ES_EXPORT const GLubyte *GL_APIENTRY glGetString(GLenum name) {
    for (const IdentityString &entry : identityStrings) {
        const char *text = entry.value ? entry.value : extensionString.c_str();
        if (name == entry.name) return reinterpret_cast<const GLubyte *>(text);
        if (name == entry.name + privateNameOffset) return host.glGetString(entry.name);
    }
    esSetError(GL_INVALID_ENUM);
    esCheckError("glGetString");
    return nullptr;
}

ES_EXPORT const GLubyte *GL_APIENTRY glGetStringi(GLenum name, GLuint index) {
    if (name != GL_EXTENSIONS)
        return passThrough("glGetStringi", [&] { return host.glGetStringi(name, index); });
    if (index < extensionCount) return reinterpret_cast<const GLubyte *>(extensionNames[index]);
    esSetError(GL_INVALID_VALUE);
    esCheckError("glGetStringi");
    return nullptr;
}

} // extern "C"
