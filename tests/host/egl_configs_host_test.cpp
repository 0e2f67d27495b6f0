// The pixel formats and visuals the EGL configs map to on the real host.
#include "configs.h"
#include "wsi.h"

#include <gtest/gtest.h>

namespace {

// Each test opens its own window-system display and closes it in TearDown.
class EglConfigsOnHost : public testing::Test {
  protected:
    void SetUp() override {
        display = wsi::openDisplay();
        ASSERT_NE(display, nullptr) << "no display: the host tests need DISPLAY (Xvfb)";
    }
    void TearDown() override { wsi::closeDisplay(display); }
    wsi::Display *display = nullptr;
};

// The desktop depth decides which configs are visible: asking for that depth must give exactly 4
// configs, each with that buffer size; the array has room for 8, so more than 4 would be caught.
TEST_F(EglConfigsOnHost, VisibleConfigsFollowTheDesktop) {
    const int depth = wsi::desktopColorBits(display);
    ASSERT_TRUE(depth == 16 || depth == 32) << depth;
    EGLConfig configs[8];
    EGLint count = 0;
    ASSERT_EQ(egl::getConfigs(depth, configs, 8, &count), EGL_TRUE);
    ASSERT_EQ(count, 4);
    for (EGLint i = 0; i < count; ++i)
        EXPECT_EQ(egl::configTable[egl::configIdOf(configs[i])][egl::ConfigField::BufferSize],
                  depth);
}

// Config ids run from 1 to configCount and also index configTable; a format index of -1 means the
// host has no format for that config.
TEST_F(EglConfigsOnHost, ConfigsMapToFormatsWithAtLeastTheirSizes) {
    using F = egl::ConfigField;
    for (int id = 1; id <= egl::configCount; ++id) {
        SCOPED_TRACE(id);
        const egl::ConfigRecord &config = egl::configTable[id];
        const int index = egl::configPixelFormat(display, id);
        // The single-sampled configs must have a format; a host without multisampled
        // window formats (llvmpipe) leaves the others without one.
        if (config[F::Samples] == 0) {
            ASSERT_GT(index, 0);
        }
        if (index == -1) continue;
        wsi::PixelFormat format;
        ASSERT_TRUE(wsi::describePixelFormat(display, index, format));
        // Each format found must be a double-buffered window format with at least as many bits per
        // channel, depth, stencil and samples as its config.
        EXPECT_TRUE(format.window);
        EXPECT_TRUE(format.doubleBuffer);
        EXPECT_GE(format.redBits, config[F::RedSize]);
        EXPECT_GE(format.greenBits, config[F::GreenSize]);
        EXPECT_GE(format.blueBits, config[F::BlueSize]);
        EXPECT_GE(format.alphaBits, config[F::AlphaSize]);
        EXPECT_GE(format.depthBits, config[F::DepthSize]);
        EXPECT_GE(format.stencilBits, config[F::StencilSize]);
        EXPECT_GE(format.samples, config[F::Samples]);

        // X11 applications create their window with the config's visual.
        EGLint visual = -1, error = 0;
        // The config's native visual id must be the visual of its pixel format, so an X11 window
        // made with that visual matches the format EGL uses.
        ASSERT_EQ(egl::getConfigAttrib(display, egl::configHandle(id), EGL_NATIVE_VISUAL_ID,
                                       &visual, error),
                  EGL_TRUE);
        // The cast lets the signed EGLint be compared with the unsigned visual id.
        EXPECT_EQ(static_cast<uint32_t>(visual), format.visualId);
    }
}

} // namespace
