// The EGL library as an application links it: displays, the error state, strings,
// configs and name lookups. Each test runs in a process of its own, so each starts with
// no display.
#include <EGL/egl.h>

#include <gtest/gtest.h>

#include "os.h"

#include <string>
#include <vector>

namespace {

// Binds the default display while swallowing the console and box text printed during binding, so
// only the first test checks that text.
EGLDisplay openDisplay() {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EGLDisplay dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return dpy;
}

// Config handles are small integers, so they are turned into ints to compare id lists.
std::vector<int> ids(const EGLConfig *configs, EGLint count) {
    std::vector<int> result;
    for (EGLint i = 0; i < count; ++i)
        result.push_back(int(reinterpret_cast<intptr_t>(configs[i])));
    return result;
}

TEST(EglDisplay, ErrorStateAndDisplayIdentity) {
    // Before any display exists, the error state already reads EGL_NOT_INITIALIZED.
    EXPECT_EQ(eglGetError(), EGL_NOT_INITIALIZED);
    const std::string folder = platform::currentDirectory();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EGLDisplay dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    const std::string console = testing::internal::GetCapturedStdout();
    const std::string boxes = testing::internal::GetCapturedStderr();
    ASSERT_NE(dpy, EGL_NO_DISPLAY);
    // Binding must not leave the process in a different working directory.
    EXPECT_EQ(platform::currentDirectory(), folder);
    EXPECT_NE(console.find("Entering InitEGL() ..hInst: "), std::string::npos) << console;
    // No driver folder beside the library: one box naming the first function.
    EXPECT_NE(boxes.find("Could not load from Nerio device driver: eglGetError"), std::string::npos)
        << boxes;

    // After a successful bind, reading the error twice gives EGL_SUCCESS both times.
    EXPECT_EQ(eglGetError(), EGL_SUCCESS);
    EXPECT_EQ(eglGetError(), EGL_SUCCESS);
    EXPECT_EQ(eglGetDisplay(EGL_DEFAULT_DISPLAY), dpy);
    int other = 0;
    // Any native display other than the default yields EGL_NO_DISPLAY.
    EXPECT_EQ(eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(&other)), EGL_NO_DISPLAY);
    EXPECT_EQ(eglGetError(), EGL_SUCCESS) << "a second native display records nothing";

    // eglInitialize binds again (the lines again) and reports 1.4; no second driver box.
    EGLint major = 0, minor = 0;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(eglInitialize(dpy, &major, &minor));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Entering InitEGL()"), std::string::npos);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("Nerio"), std::string::npos);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 4);

    EXPECT_STREQ(eglQueryString(dpy, EGL_VENDOR), "Vantrel EGL Emulator");
    EXPECT_STREQ(eglQueryString(dpy, EGL_VERSION), "1.4 Vantrel Emu");
    EXPECT_STREQ(eglQueryString(dpy, EGL_CLIENT_APIS), "OpenGL_ES");
    const char *extensions = eglQueryString(dpy, EGL_EXTENSIONS);
    ASSERT_NE(extensions, nullptr);
    // With no extensions the string is empty, not null.
    EXPECT_STREQ(extensions, "");
    EXPECT_EQ(eglQueryString(dpy, 0x1234), nullptr);
    EXPECT_EQ(eglGetError(), EGL_BAD_PARAMETER);
    EXPECT_EQ(eglQueryString(reinterpret_cast<EGLDisplay>(&other), EGL_VENDOR), nullptr);
    EXPECT_EQ(eglGetError(), EGL_BAD_DISPLAY);

    // Stubs record nothing: the previous error is still there afterwards.
    eglQueryString(dpy, 0x1234);
    // The pbuffer stub returns no surface and leaves the EGL_BAD_PARAMETER from the unknown query
    // in place.
    EXPECT_EQ(eglCreatePbufferSurface(dpy, nullptr, nullptr), EGL_NO_SURFACE);
    EXPECT_EQ(eglGetError(), EGL_BAD_PARAMETER);

    EXPECT_EQ(eglQueryAPI(), EGLenum(EGL_OPENGL_ES_API));
    EXPECT_TRUE(eglBindAPI(EGL_OPENGL_ES_API));
    // Only the ES API can be bound; binding desktop GL fails with EGL_BAD_PARAMETER.
    EXPECT_FALSE(eglBindAPI(EGL_OPENGL_API));
    EXPECT_EQ(eglGetError(), EGL_BAD_PARAMETER);
    EXPECT_TRUE(eglWaitGL()) << "no current context: nothing to wait for";
    EXPECT_TRUE(eglReleaseThread());

    EXPECT_TRUE(eglTerminate(dpy));
    // After eglTerminate the handle still exists, but queries fail with EGL_NOT_INITIALIZED.
    EXPECT_EQ(eglGetError(), EGL_NOT_INITIALIZED);
    EXPECT_EQ(eglQueryString(dpy, EGL_VENDOR), nullptr);
}

TEST(EglDisplay, ConfigsOnTheDesktop) {
    EGLDisplay dpy = openDisplay();
    ASSERT_NE(dpy, EGL_NO_DISPLAY);
    EGLint count = -1;
    ASSERT_TRUE(eglGetConfigs(dpy, nullptr, 0, &count));
    EXPECT_EQ(count, 4) << "a 24-bit screen shows the four 32-bit configs";
    EGLConfig configs[8] = {};
    // A buffer of 2 caps the count at 2 and returns the first two ids in order.
    ASSERT_TRUE(eglGetConfigs(dpy, configs, 2, &count));
    EXPECT_EQ(ids(configs, count), (std::vector<int>{1, 2}));
    testing::internal::CaptureStdout();
    // A null count pointer fails with a console message and EGL_BAD_PARAMETER.
    EXPECT_FALSE(eglGetConfigs(dpy, configs, 2, nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: eglGetConfigs(): *num_config==NULL!\n");
    EXPECT_EQ(eglGetError(), EGL_BAD_PARAMETER);

    const EGLint empty[] = {EGL_NONE};
    ASSERT_TRUE(eglChooseConfig(dpy, empty, configs, 8, &count));
    // With no attributes, eglChooseConfig returns two configs, ordered 2 then 1, unlike
    // eglGetConfigs.
    EXPECT_EQ(ids(configs, count), (std::vector<int>{2, 1}));
    const EGLint rgb888depth24[] = {EGL_RED_SIZE,   8,  EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                    EGL_DEPTH_SIZE, 24, EGL_NONE};
    ASSERT_TRUE(eglChooseConfig(dpy, rgb888depth24, configs, 8, &count));
    // Asking for a 24-bit depth buffer leaves only config 1.
    EXPECT_EQ(ids(configs, count), (std::vector<int>{1}));
    EGLint red = 0;
    EXPECT_TRUE(eglGetConfigAttrib(dpy, configs[0], EGL_RED_SIZE, &red));
    EXPECT_EQ(red, 8);
    // Id 9 lies past the four configs and is rejected with EGL_BAD_PARAMETER.
    EXPECT_FALSE(eglGetConfigAttrib(dpy, reinterpret_cast<EGLConfig>(9), EGL_RED_SIZE, &red));
    EXPECT_EQ(eglGetError(), EGL_BAD_PARAMETER);
    eglTerminate(dpy);
}

TEST(EglDisplay, ProcAddressesFollowTheContexts) {
    EGLDisplay dpy = openDisplay();
    ASSERT_NE(dpy, EGL_NO_DISPLAY);
    // Lookups depend on which contexts exist, not on a current one; with none created, an ES 3
    // name is null.
    EXPECT_EQ(eglGetProcAddress("glTexStorage2D"), nullptr) << "no context yet";

    const EGLint version3[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
    const EGLint version2[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    const EGLint none[] = {EGL_NONE};
    EGLConfig config = reinterpret_cast<EGLConfig>(2);
    // A context with no EGL_CONTEXT_CLIENT_VERSION attribute is refused.
    EXPECT_EQ(eglCreateContext(dpy, config, EGL_NO_CONTEXT, none), EGL_NO_CONTEXT);
    EGLContext es3 = eglCreateContext(dpy, config, EGL_NO_CONTEXT, version3);
    ASSERT_NE(es3, EGL_NO_CONTEXT);
    // Once an ES 3 context exists, its functions resolve even though it was never made current.
    EXPECT_NE(eglGetProcAddress("glTexStorage2D"), nullptr);
    EXPECT_EQ(eglGetProcAddress("glNoSuchFunction"), nullptr);
    EXPECT_NE(eglGetProcAddress("eglCreateImageKHR"), nullptr);
    EGLContext es2 = eglCreateContext(dpy, config, EGL_NO_CONTEXT, version2);
    ASSERT_NE(es2, EGL_NO_CONTEXT);
    EXPECT_NE(eglGetProcAddress("glClear"), nullptr);
    EXPECT_NE(eglGetProcAddress("glClearDepthf"), nullptr);

    EGLint value = 0;
    EXPECT_TRUE(eglQueryContext(dpy, es3, EGL_CONTEXT_CLIENT_VERSION, &value));
    EXPECT_EQ(value, 2) << "every context reports version 2";
    EXPECT_TRUE(eglDestroyContext(dpy, es2));
    EXPECT_TRUE(eglDestroyContext(dpy, es3));
    EXPECT_FALSE(eglDestroyContext(dpy, es3)) << "a destroyed context is not handed to the host";
    // Neither context was ever made current, so none is current now.
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
    eglTerminate(dpy);
}

TEST(EglDisplay, MakeCurrentChecksItsSurfaces) {
    EGLDisplay dpy = openDisplay();
    ASSERT_NE(dpy, EGL_NO_DISPLAY);
    // Handle 1 is not a surface of this display, so the call fails with EGL_BAD_SURFACE.
    EXPECT_FALSE(
        eglMakeCurrent(dpy, reinterpret_cast<EGLSurface>(1), EGL_NO_SURFACE, EGL_NO_CONTEXT));
    EXPECT_EQ(eglGetError(), EGL_BAD_SURFACE);
    // Releasing with no surfaces and no context succeeds.
    EXPECT_TRUE(eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT));
    // eglSwapInterval needs a current context and fails with EGL_BAD_CONTEXT.
    EXPECT_FALSE(eglSwapInterval(dpy, 0));
    EXPECT_EQ(eglGetError(), EGL_BAD_CONTEXT);
    eglTerminate(dpy);
}

} // namespace
