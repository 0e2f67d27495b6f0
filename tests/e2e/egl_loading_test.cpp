// How the EGL library loads the ES library: an ES library that lacks one of the private
// interface's functions makes initialisation fail with a message naming it.
#include <EGL/egl.h>

#include <gtest/gtest.h>

#include "os.h"

#include <string>

namespace {

#if defined(_WIN32)
constexpr const char *eglLibrary = "libEGL.dll";
#else
constexpr const char *eglLibrary = "libEGL.so.1";
#endif

TEST(EglLoading, EsLibraryWithoutAnInterfaceFunctionIsRefused) {
    // A copy of the EGL library beside an ES library built without __esWriteBufferNS.
    const std::string folder =
        platform::moduleFolder(reinterpret_cast<const void *>(&platform::currentDirectory)) +
        "stripped" + platform::pathSeparator();
    platform::Module library = platform::loadModule((folder + eglLibrary).c_str());
    ASSERT_NE(library, nullptr) << folder;
    auto getDisplay = reinterpret_cast<EGLDisplay (*)(EGLNativeDisplayType)>(
        platform::findSymbol(library, "eglGetDisplay"));
    auto getError = reinterpret_cast<EGLint (*)()>(platform::findSymbol(library, "eglGetError"));
    ASSERT_TRUE(getDisplay && getError);

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(getDisplay(EGL_DEFAULT_DISPLAY), EGL_NO_DISPLAY);
    testing::internal::GetCapturedStdout();
    const std::string boxes = testing::internal::GetCapturedStderr();
    EXPECT_NE(boxes.find("Emulator failure.  Could not initialized ES 3.0 entry point: "
                         "__esWriteBufferNS"),
              std::string::npos)
        << boxes;
    EXPECT_EQ(getError(), EGL_NOT_INITIALIZED);
}

} // namespace
