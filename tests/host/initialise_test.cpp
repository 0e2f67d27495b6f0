// Library initialisation on the real host: the driver checks, the extension list, and
// the identity strings.
#include "../support/es_host_test.h"
#include "state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Declared with C linkage so the tests can call the library's initialisation directly; repeated
// calls must keep returning true.
extern "C" bool __esInitialize();

namespace {

// The number is the first character's digit times ten plus the third's when the third is a digit:
// 10.1 gives 1 because its third character is '.', while x.y, empty and null give 0.
TEST(HostVersionNumber, FirstAndThirdCharacters) {
    const struct {
        const char *text;
        int number;
    } cases[] = {{"4.6.0", 46},
                 {"3.3.0 Mesa", 33},
                 {"4.5 (Compatibility Profile)", 45},
                 {"10.1", 1},
                 {"2.1", 21},
                 {"4", 4},
                 {"4.", 4},
                 {"", 0},
                 {nullptr, 0},
                 {"x.y", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(hostVersionNumber(c.text), c.number) << (c.text ? c.text : "(null)");
}

// The extensions advertised on any host, 32 names; the OpenGL 4.3 list below begins with a space
// so it can be appended, bringing the total to 39.
constexpr const char *baseExtensions =
    "GL_ZORB_alpha_test GL_ZORB_compressed_3DC_texture GL_ZORB_compressed_ATC_texture "
    "GL_ZORB_logic_op GL_ZORB_shader_binary_Y310 GL_ZORB_performance_monitor "
    "GL_EXT_color_buffer_float GL_EXT_color_buffer_half_float "
    "GL_EXT_texture_filter_anisotropic GL_EXT_texture_format_BGRA8888 "
    "GL_EXT_texture_type_2_10_10_10_REV GL_OES_compressed_ETC1_RGB8_texture "
    "GL_OES_compressed_paletted_texture GL_OES_depth_texture GL_OES_depth24 "
    "GL_OES_element_index_uint GL_OES_fragment_precision_high GL_OES_packed_depth_stencil "
    "GL_OES_rgb8_rgba8 GL_OES_standard_derivatives GL_OES_texture_3D GL_OES_texture_float "
    "GL_OES_texture_float_linear GL_OES_texture_half_float GL_OES_texture_half_float_linear "
    "GL_OES_texture_npot GL_OES_vertex_half_float GL_OES_vertex_type_10_10_10_2 "
    "GL_OES_framebuffer_object GL_OES_fbo_render_mipmap GL_VANT_writeonly_rendering "
    "GL_NV_fence";
constexpr const char *gl43Extensions =
    " GL_EXT_shader_integer_mix GL_KHR_blend_equation_advanced GL_OES_sample_shading "
    "GL_OES_sample_variables GL_OES_shader_multisample_interpolation "
    "GL_OES_texture_storage_multisample_2d_array GL_OES_texture_stencil8";

class Initialise : public testsupport::EsHostTest {
  protected:
    // hostText maps a null host string to empty so find calls stay valid, while text shows null as
    // (null) so it stands apart from an empty string in failure output.
    static std::string hostText(GLenum name) {
        const GLubyte *text = host.glGetString(name);
        return text ? reinterpret_cast<const char *>(text) : "";
    }
    static std::string text(const GLubyte *value) {
        return value ? reinterpret_cast<const char *>(value) : "(null)";
    }
};

// Runs on the host as it is; CTest runs it again with the host reporting OpenGL 3.3.
TEST_F(Initialise, ExtensionsFollowTheHostVersion) {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(__esInitialize());
    const std::string console = testing::internal::GetCapturedStdout();
    // The expectation comes from the host's own version string and the same parser: 4.6 gives 46
    // and enables the extra extensions, while 3.3 gives 33 and brings the warning.
    const bool gl43 = hostVersionNumber(hostText(GL_VERSION).c_str()) >= 43;
    EXPECT_EQ(hostSupportsGL43, gl43);
    EXPECT_EQ(advertisedExtensionCount(), gl43 ? 39u : 32u);
    const std::string warning =
        "WARNING: OpenGL 4.3 not supported.  Disabling extensions requiring OpenGL 4.3.\n";
    EXPECT_EQ(console.find(warning) != std::string::npos, !gl43) << console;

    const std::string extensions = text(glGetString(GL_EXTENSIONS));
    std::string expected = baseExtensions;
    if (gl43) expected += gl43Extensions;
    EXPECT_EQ(extensions, expected);

    // Each name once, however often the library is initialised.
    testing::internal::CaptureStdout();
    // Ten more initialisations must not add duplicates, so the string and the count stay as
    // before; stdout is captured only to keep the warning off the console.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(__esInitialize());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(text(glGetString(GL_EXTENSIONS)), extensions);
    std::string joined;
    // Joining each indexed name with single spaces rebuilds exactly the full extension string.
    for (GLuint i = 0; i < advertisedExtensionCount(); ++i) {
        if (i) joined += ' ';
        joined += text(glGetStringi(GL_EXTENSIONS, i));
    }
    EXPECT_EQ(joined, extensions);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(Initialise, IdentityAndPrivateStrings) {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(__esInitialize());
    testing::internal::GetCapturedStdout();
    const struct {
        GLenum name;
        const char *value;
    } identity[] = {
        {GL_VENDOR, "Vantrel"},
        {GL_RENDERER, "Vantrel OpenGL ES 3.0 Emulator"},
        {GL_VERSION, "OpenGL ES 3.0 Vantrel Emu"},
        {GL_SHADING_LANGUAGE_VERSION, "OpenGL ES GLSL 3.00"},
    };
    for (const auto &entry : identity) EXPECT_EQ(text(glGetString(entry.name)), entry.value);
    // Adding 0x10000 to a name returns the host's own string instead of the emulator's identity.
    for (GLenum name :
         std::initializer_list<GLenum>{GL_VENDOR, GL_RENDERER, GL_VERSION, GL_EXTENSIONS,
                                       GLenum(GL_SHADING_LANGUAGE_VERSION)})
        EXPECT_EQ(text(glGetString(name + 0x10000)), hostText(name)) << std::hex << name;
    EXPECT_EQ(glGetError(), GL_NO_ERROR);

    // An unlisted name returns null, logs under glGetString and leaves GL_INVALID_ENUM pending.
    EXPECT_EQ(logged([] { EXPECT_EQ(glGetString(0x1F04), nullptr); }),
              errorLine("GL_INVALID_ENUM", "glGetString"));
    EXPECT_EQ(glGetError(), GL_INVALID_ENUM);

    EXPECT_EQ(text(glGetStringi(GL_EXTENSIONS, 0)), "GL_ZORB_alpha_test");
    const GLuint count = static_cast<GLuint>(advertisedExtensionCount());
    // The last valid index is count - 1; count itself gives null and GL_INVALID_VALUE.
    EXPECT_NE(glGetStringi(GL_EXTENSIONS, count - 1), nullptr);
    EXPECT_EQ(glGetStringi(GL_EXTENSIONS, count), nullptr);
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
    EXPECT_EQ(glGetStringi(GL_VENDOR, 0), nullptr) << "other names go to the host";
    EXPECT_EQ(glGetError(), GL_INVALID_ENUM);
}

// CTest runs this again with the host's GL_EXT_framebuffer_object switched off.
TEST_F(Initialise, HostWithoutFramebufferObjectsIsRefused) {
    // Initialisation should succeed exactly when the host advertises framebuffer objects, and the
    // failure box on stderr should appear only when it does not.
    const bool hostHasIt =
        hostText(GL_EXTENSIONS).find("GL_EXT_framebuffer_object") != std::string::npos;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const bool initialised = __esInitialize();
    testing::internal::GetCapturedStdout();
    const std::string box = testing::internal::GetCapturedStderr();
    EXPECT_EQ(initialised, hostHasIt);
    EXPECT_EQ(box.find("Emulator failure.  Your OpenGL driver does not export "
                       "GL_EXT_framebuffer_object.") != std::string::npos,
              !hostHasIt)
        << box;
}

TEST_F(Initialise, HostLibraryWithoutALoaderIsRefused) {
#if defined(_WIN32)
    const char *notGl = "Pixmorph.dll";
#else
    const char *notGl = "libPixmorph.so";
#endif
    // The non-GL library sits in the folder of the module holding InitES; loading it makes both
    // entry setups fail with their console lines and a box naming the host loader.
    const std::string path = platform::moduleFolder(reinterpret_cast<void *>(&InitES)) + notGl;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(initialiseLibrary(path.c_str()));
    const std::string box = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: __esInitialize(): InitES() FAILED..\n"
              "ERROR: __esInitialize(): InitESext() FAILED..\n");
    EXPECT_NE(box.find(std::string("Emulator failure.  Could not initialized OGL entry point: ") +
                       wsi::hostGlLoaderName),
              std::string::npos)
        << box;
    testing::internal::CaptureStdout();
    // A failed attempt with another library leaves initialisation from the system's host library
    // working.
    EXPECT_TRUE(__esInitialize()) << "the system's host library still works";
    testing::internal::GetCapturedStdout();
}

} // namespace
