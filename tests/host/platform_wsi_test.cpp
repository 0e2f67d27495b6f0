// The window-system side of the platform layer on the real host driver: pixel formats,
// windows, compatibility contexts, drawing and read-back, and host function lookup.
#include "wsi.h"
#include "../support/host_context.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Raw GL enum values passed through the HostGl function pointers below.
constexpr unsigned GL_COLOR_BUFFER_BIT_ = 0x4000, GL_RGBA_ = 0x1908, GL_UNSIGNED_BYTE_ = 0x1401;
constexpr unsigned GL_VERSION_ = 0x1F02, GL_BACK_ = 0x0405, GL_EXTENSIONS_ = 0x1F03;

// Function pointers fetched by name through wsi::findHostGlFunction, loaded once a context is
// current, since lookups without one cannot vouch for names beyond the exports.
struct HostGl {
    void (*clearColor)(float, float, float, float);
    void (*clear)(unsigned);
    void (*readBuffer)(unsigned);
    void (*readPixels)(int, int, int, int, unsigned, unsigned, void *);
    void (*finish)();
    const char *(*getString)(unsigned);

    bool load() {
        // Each slot is filled in order, and the chain stops at the first name not found, so a
        // false result can leave later slots null.
        auto find = [](auto &slot, const char *name) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(
                wsi::findHostGlFunction(name));
            return slot != nullptr;
        };
        return find(clearColor, "glClearColor") && find(clear, "glClear") &&
               find(readBuffer, "glReadBuffer") && find(readPixels, "glReadPixels") &&
               find(finish, "glFinish") && find(getString, "glGetString");
    }
    int version() {
        int major = 0, minor = 0;
        // Parses the leading major.minor of GL_VERSION and packs it as major*10+minor, e.g. 4.6.0
        // gives 46; an unparsed minor stays 0.
        std::sscanf(getString(GL_VERSION_), "%d.%d", &major, &minor);
        return major * 10 + minor;
    }
};

class HostWindow : public testing::Test {
  protected:
    void SetUp() override {
        // host.open fills the HostContext's display, window and format, which are copied into
        // fields for the tests.
        host.open(false);
        display = host.display;
        window = host.window;
        format = host.format;
    }
    void TearDown() override { host.close(); }
    void makeContextCurrent(const wsi::ContextOptions &options = {}) {
        host.makeCurrent(options);
        // An ASSERT inside host.makeCurrent only leaves that function, so the fatal failure is
        // checked here to stop the caller too.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(wsi::currentContext(), host.context);
        // The pointers are loaded only after the context is current, because host lookups depend
        // on it.
        ASSERT_TRUE(gl.load());
    }
    // Clears the back buffer and reads one pixel of it before any present.
    uint32_t clearAndRead(float r, float g, float b) {
        gl.clearColor(r, g, b, 1.0f);
        gl.clear(GL_COLOR_BUFFER_BIT_);
        gl.readBuffer(GL_BACK_);
        uint8_t pixel[4] = {};
        gl.readPixels(5, 5, 1, 1, GL_RGBA_, GL_UNSIGNED_BYTE_, pixel);
        // Packs the pixel as 0xRRGGBB, dropping alpha, so a red clear reads 0xFF0000.
        return uint32_t(pixel[0]) << 16 | uint32_t(pixel[1]) << 8 | pixel[2];
    }

    testsupport::HostContext host;
    wsi::Display *display = nullptr;
    wsi::Window *window = nullptr;
    int format = 0;
    HostGl gl{};
};

TEST_F(HostWindow, PixelFormatsAreDescribedAndChosen) {
    wsi::PixelFormat chosen;
    // The format chosen for the window must be a double-buffered window format with at least 8 red
    // bits and 16 depth bits.
    ASSERT_TRUE(wsi::describePixelFormat(display, format, chosen));
    EXPECT_TRUE(chosen.window);
    EXPECT_TRUE(chosen.doubleBuffer);
    EXPECT_GE(chosen.redBits, 8);
    EXPECT_GE(chosen.depthBits, 16);
    // Both index 0 and pixelFormatCount + 1 are rejected.
    EXPECT_FALSE(wsi::describePixelFormat(display, 0, chosen));
    EXPECT_FALSE(wsi::describePixelFormat(display, wsi::pixelFormatCount(display) + 1, chosen));
    int bits = wsi::desktopColorBits(display);
    EXPECT_TRUE(bits == 16 || bits == 32) << bits;
    wsi::PixelFormat impossible;
    // No format has 1000 depth bits, so choosePixelFormat returns 0 for no match.
    impossible.depthBits = 1000;
    EXPECT_EQ(wsi::choosePixelFormat(display, impossible), 0);
}

TEST_F(HostWindow, ClientSizeAndPixelFormatOfTheWindow) {
    int width = 0, height = 0;
    ASSERT_TRUE(wsi::clientSize(window, width, height));
    // 160 by 120 is the client size of the window that HostContext opens.
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 120);
    EXPECT_EQ(wsi::windowPixelFormat(window), format);

    // wrapWindow builds a second handle over the same native window, which reports the same client
    // size.
    wsi::Window *wrapped = wsi::wrapWindow(display, wsi::nativeWindow(window));
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wsi::nativeWindow(wrapped), wsi::nativeWindow(window));
    ASSERT_TRUE(wsi::clientSize(wrapped, width, height));
    EXPECT_EQ(width, 160);
    wsi::destroyWindow(wrapped); // the wrapped window is not owned: the original lives on
    ASSERT_TRUE(wsi::clientSize(window, width, height));
}

TEST_F(HostWindow, ClearAndReadBackOnACompatibilityContext) {
    makeContextCurrent();
    EXPECT_EQ(clearAndRead(1.0f, 0.0f, 0.0f), 0xFF0000u);
    EXPECT_EQ(clearAndRead(0.0f, 1.0f, 0.0f), 0x00FF00u);
    EXPECT_TRUE(wsi::present(window));
    // Legacy functions exist only in a compatibility profile.
    EXPECT_NE(wsi::findHostGlFunction("glRasterPos3f"), nullptr);
    EXPECT_NE(wsi::findHostGlFunction("glDrawPixels"), nullptr);
}

TEST_F(HostWindow, VersionedCompatibilityContext) {
    wsi::ContextOptions options;
    options.majorVersion = 3;
    options.minorVersion = 3;
    makeContextCurrent(options);
    // The check uses the packed major*10+minor, so 3.3 or newer passes.
    EXPECT_GE(gl.version(), 33);
    EXPECT_EQ(clearAndRead(0.0f, 0.0f, 1.0f), 0x0000FFu);
    EXPECT_NE(wsi::findHostGlFunction("glBegin"), nullptr);
}

TEST_F(HostWindow, ReleaseLeavesNoCurrentContext) {
    makeContextCurrent();
    // Releasing with two nulls leaves no context current.
    ASSERT_TRUE(wsi::makeCurrent(nullptr, nullptr));
    EXPECT_EQ(wsi::currentContext(), nullptr);
    EXPECT_EQ(wsi::findHostGlFunction("glGenVertexArrays"), nullptr)
        << "without a current context nothing beyond the exports can be vouched for";
}

// Functions the host lacks are null even where the window system hands out stubs for
// any name. Run under MESA_GL_VERSION_OVERRIDE=3.3COMPAT as well, where the 4.x
// functions must vanish with the version.
TEST_F(HostWindow, HostFunctionPresenceFollowsVersionAndExtensions) {
    makeContextCurrent();
    const int version = gl.version();
    // Each extension is appended with a space on both sides, so the search below matches whole
    // names only: ' GL_ARB_compute_shader ' cannot match inside a longer name.
    const std::string extensions = [&] {
        std::string all;
        auto getStringi = reinterpret_cast<const char *(*)(unsigned, unsigned)>(
            wsi::findHostGlFunction("glGetStringi"));
        auto getIntegerv =
            reinterpret_cast<void (*)(unsigned, int *)>(wsi::findHostGlFunction("glGetIntegerv"));
        int count = 0;
        getIntegerv(0x821D /* GL_NUM_EXTENSIONS */, &count);
        for (int i = 0; i < count; ++i)
            all += std::string(" ") + getStringi(GL_EXTENSIONS_, i) + " ";
        return all;
    }();
    auto hasExtension = [&](const char *name) {
        return extensions.find(std::string(" ") + name + " ") != std::string::npos;
    };

    // ES-only names, unknown names and a null name must all give null.
    EXPECT_EQ(wsi::findHostGlFunction("glMinSampleShadingOES"), nullptr) << "an ES-only name";
    EXPECT_EQ(wsi::findHostGlFunction("glTexImage3DOES"), nullptr) << "an ES-only name";
    EXPECT_EQ(wsi::findHostGlFunction("glNoSuchFunctionAnywhere"), nullptr);
    EXPECT_EQ(wsi::findHostGlFunction(nullptr), nullptr);
    EXPECT_NE(wsi::findHostGlFunction("glClear"), nullptr);
    EXPECT_NE(wsi::findHostGlFunction("glGenVertexArrays"), nullptr);

    struct Case {
        const char *function;
        int coreVersion;
        const char *extension;
    } cases[] = {
        {"glDispatchCompute", 43, "GL_ARB_compute_shader"},
        {"glMemoryBarrierByRegion", 45, "GL_ARB_ES3_1_compatibility"},
        {"glClearDepthf", 41, "GL_ARB_ES2_compatibility"},
        {"glBlendBarrierKHR", 0, "GL_KHR_blend_equation_advanced"},
        {"glTexStorage2D", 42, "GL_ARB_texture_storage"},
    };
    for (const Case &c : cases) {
        // A function is expected exactly when the host version reaches its core version or the
        // extension is advertised; a core version of 0 means only the extension counts, so
        // glTexStorage2D on 4.1 without GL_ARB_texture_storage must be null.
        bool expected = (c.coreVersion && version >= c.coreVersion) || hasExtension(c.extension);
        EXPECT_EQ(wsi::findHostGlFunction(c.function) != nullptr, expected)
            << c.function << " on GL " << version;
    }
}

TEST(HostDisplay, NativeHandlesAreKept) {
    wsi::Display *display = wsi::openDisplay();
    ASSERT_NE(display, nullptr);
    void *native = wsi::nativeDisplay(display);
    ASSERT_NE(native, nullptr);
    // Opening with an existing native handle borrows it, so both displays share the native display
    // and see the same formats.
    wsi::Display *borrowed = wsi::openDisplay(native);
    ASSERT_NE(borrowed, nullptr);
    EXPECT_EQ(wsi::nativeDisplay(borrowed), native);
    EXPECT_EQ(wsi::pixelFormatCount(borrowed), wsi::pixelFormatCount(display));
    wsi::closeDisplay(borrowed); // does not close the native display it was given
    // A positive count after closing the borrowed display shows the original still works.
    EXPECT_GT(wsi::pixelFormatCount(display), 0);
    wsi::closeDisplay(display);
}

} // namespace
