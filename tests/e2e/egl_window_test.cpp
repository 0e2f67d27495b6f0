// An ES program's whole path through both libraries, the way an application uses them:
// a native window, a window surface, contexts, drawing, presentation, and copies into a
// native pixmap.
#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <gtest/gtest.h>

#include "../support/es_draw.h"

#include "configs.h"
#include "wsi.h"

#include <array>
#include <vector>

#if !defined(_WIN32)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

// Reads the emulator's video-memory counter into *bytes; the resize test compares two readings
// taken after swaps at different window sizes.
extern "C" void ZORBEmuVideoMemoryUsed(int *bytes);

namespace {

using Pixel = std::array<unsigned char, 4>;

// Reads one RGBA pixel of the current context's read surface, with GL's bottom-left origin; the
// zero-initialised array makes a read that writes nothing show as all zeros.
Pixel readPixel(int x, int y) {
    Pixel pixel{};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

// A window made by the platform layer with the pixel format of config 1, as an X11
// program makes its window with the config's visual.
class EglWindow : public testing::Test {
  protected:
    // Order matters: the EGL display comes first, then a config, then a platform window made with
    // that config's pixel format, and only then the window surface, so the window and the surface
    // agree on format.
    void SetUp() override {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // Initialisation prints to both streams; capturing them keeps the test output clean, and
        // the captured text is thrown away.
        dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        ASSERT_NE(dpy, EGL_NO_DISPLAY);
        const EGLint wanted[] = {EGL_RED_SIZE,   8,  EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                 EGL_DEPTH_SIZE, 24, EGL_NONE};
        EGLint count = 0;
        // With room for a single config, eglChooseConfig returns only the best match for 8/8/8
        // colour and 24-bit depth, so the count must be exactly 1.
        ASSERT_TRUE(eglChooseConfig(dpy, wanted, &config, 1, &count));
        ASSERT_EQ(count, 1);
        display = wsi::openDisplay();
        ASSERT_NE(display, nullptr);
        // The format index is looked up by config id; a value of 0 or less means the host has no
        // format for it.
        const int format = egl::configPixelFormat(display, egl::configIdOf(config));
        ASSERT_GT(format, 0);
        wsi::WindowOptions options;
        options.width = 160;
        options.height = 120;
        window = wsi::createWindow(display, format, options);
        ASSERT_NE(window, nullptr);
        surface = eglCreateWindowSurface(
            dpy, config, reinterpret_cast<EGLNativeWindowType>(wsi::nativeWindow(window)), nullptr);
        ASSERT_NE(surface, EGL_NO_SURFACE);
    }
    // eglTerminate runs before the window is destroyed, so nothing EGL holds still points at a
    // live window; each step is guarded so TearDown also works after a SetUp that stopped at a
    // failed assertion.
    void TearDown() override {
        if (dpy) {
            testing::internal::CaptureStdout();
            eglTerminate(dpy);
            testing::internal::GetCapturedStdout();
        }
        if (window) wsi::destroyWindow(window);
        if (display) wsi::closeDisplay(display);
    }
    // Creates an unshared context whose client version is 2 or 3.
    EGLContext makeContext(EGLint version) {
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, version, EGL_NONE};
        return eglCreateContext(dpy, config, EGL_NO_CONTEXT, attributes);
    }
    // Binds the fixture's one surface for both drawing and reading, so readPixel sees what was
    // just drawn.
    bool makeCurrent(EGLContext context) {
        testing::internal::CaptureStdout(); // initialisation prints its console lines
        const bool made = eglMakeCurrent(dpy, surface, surface, context);
        testing::internal::GetCapturedStdout();
        return made;
    }

    EGLDisplay dpy = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLSurface surface = EGL_NO_SURFACE;
    wsi::Display *display = nullptr;
    wsi::Window *window = nullptr;
};

TEST_F(EglWindow, DrawsAndPresents) {
    EGLint width = 0, height = 0;
    EXPECT_TRUE(eglQuerySurface(dpy, surface, EGL_WIDTH, &width));
    EXPECT_TRUE(eglQuerySurface(dpy, surface, EGL_HEIGHT, &height));
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 120);
    EGLContext context = makeContext(2);
    ASSERT_NE(context, EGL_NO_CONTEXT);
    ASSERT_TRUE(makeCurrent(context));
    EXPECT_EQ(eglGetCurrentContext(), context);
    // A client-version-2 context still reports the 3.0 version string.
    EXPECT_STREQ(reinterpret_cast<const char *>(glGetString(GL_VERSION)),
                 "OpenGL ES 3.0 Vantrel Emu");

    glViewport(0, 0, 160, 120);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The red triangle covers the lower-left part of the 160 × 120 viewport, so (10, 10) turns red
    // while (150, 110) keeps the blue clear colour.
    testsupport::useRedProgram();
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, testsupport::lowerLeftTriangle);
    glEnableVertexAttribArray(0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    EXPECT_EQ(readPixel(10, 10), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(150, 110), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The context is released before it is destroyed, so it is never destroyed while current.
    EXPECT_TRUE(eglSwapBuffers(dpy, surface));
    EXPECT_TRUE(eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT));
    EXPECT_TRUE(eglDestroyContext(dpy, context));
}

TEST_F(EglWindow, TwoContextsKeepTheirOwnState) {
    // Two contexts of different client versions share the same window surface.
    EGLContext first = makeContext(2), second = makeContext(3);
    ASSERT_NE(first, EGL_NO_CONTEXT);
    ASSERT_NE(second, EGL_NO_CONTEXT);
    ASSERT_TRUE(makeCurrent(first));
    // Each context keeps its own clear colour: clearing in the second gives green, and after
    // switching back the first still clears red though it never set its colour again.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    ASSERT_TRUE(makeCurrent(second));
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(readPixel(5, 5), (Pixel{0, 255, 0, 255}));
    ASSERT_TRUE(makeCurrent(first));
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(readPixel(5, 5), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

#if !defined(_WIN32)
// eglCopyBuffers writes the colour buffer into an X11 pixmap, upright.
TEST_F(EglWindow, CopyBuffersFillsAPixmap) {
    EGLContext context = makeContext(2);
    ASSERT_TRUE(makeCurrent(context));
    glViewport(0, 0, 160, 120);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 160, 20); // a red band along the bottom
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    ::Display *x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    // The pixmap matches the surface's 160 × 120 size at depth 24.
    const Pixmap pixmap = XCreatePixmap(x, DefaultRootWindow(x), 160, 120, 24);
    // XSync makes sure the server has created the pixmap before EGL, on its own connection, writes
    // into it.
    XSync(x, False);
    // Pixmap 0 is refused with EGL_BAD_NATIVE_PIXMAP instead of being written.
    EXPECT_FALSE(eglCopyBuffers(dpy, surface, 0));
    EXPECT_EQ(eglGetError(), EGL_BAD_NATIVE_PIXMAP);
    ASSERT_TRUE(eglCopyBuffers(dpy, surface, pixmap));
    // XImage rows count from the top, while GL rows 0 to 19 hold the red band, so the copy must
    // flip rows: y = 10 must be green and y = 115 must fall in the red band.
    XImage *image = XGetImage(x, pixmap, 0, 0, 160, 120, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    // The mask drops the bits above the 24-bit colour.
    EXPECT_EQ(XGetPixel(image, 80, 10) & 0xFFFFFF, 0x00FF00u) << "top of the picture";
    EXPECT_EQ(XGetPixel(image, 80, 115) & 0xFFFFFF, 0xFF0000u) << "bottom band";
    XDestroyImage(image);
    XFreePixmap(x, pixmap);
    XCloseDisplay(x);
}
#endif

// The first swap charges the framebuffer at 160 × 120; widening the window to 320 × 120 doubles
// the area, so the charge after the next swap is expected to double.
TEST_F(EglWindow, SurfaceSizeFollowsTheWindow) {
    EGLContext context = makeContext(2);
    ASSERT_TRUE(makeCurrent(context));
    ASSERT_TRUE(eglSwapBuffers(dpy, surface));
    int before = 0;
    ZORBEmuVideoMemoryUsed(&before);
    ASSERT_TRUE(wsi::resizeWindow(window, 320, 120));
    EGLint width = 0;
    // The new size reaches the surface only after a delay, so the width is polled up to 50 times
    // before the check.
    for (int attempt = 0; attempt < 50 && width != 320; ++attempt)
        eglQuerySurface(dpy, surface, EGL_WIDTH, &width);
    EXPECT_EQ(width, 320);
    ASSERT_TRUE(eglSwapBuffers(dpy, surface));
    int after = 0;
    ZORBEmuVideoMemoryUsed(&after);
    // The default framebuffer is charged at each swap with the window's size then.
    EXPECT_EQ(after, 2 * before);
}

} // namespace
