// Unmodified ES programs from Debian run on the emulator: they find libEGL and libGLESv2
// through the library search path, as a user runs them.
#include <gtest/gtest.h>

#include "../support/run_program.h"
#include "os.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char **environ;

namespace {

// Runs the programs with the built libraries ahead of the system's.
class ThirdParty : public testing::Test {
  protected:
    void SetUp() override {
        const std::string libraries =
            platform::moduleFolder(reinterpret_cast<const void *>(&platform::tempFolder));
        setenv("LD_LIBRARY_PATH", libraries.c_str(), 1);
    }
};

TEST_F(ThirdParty, Es2InfoReportsTheEmulatedIdentity) {
    const testsupport::ProgramRun run = testsupport::runProgram("/usr/bin/es2_info", {});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char *line :
         {"EGL_VENDOR: Vantrel EGL Emulator", "GL_VENDOR: Vantrel",
          "GL_RENDERER: Vantrel OpenGL ES 3.0 Emulator", "GL_VERSION: OpenGL ES 3.0 Vantrel Emu",
          "GL_SHADING_LANGUAGE_VERSION: OpenGL ES GLSL 3.00", "GL_ZORB_performance_monitor",
          "GL_NV_fence"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

// Pixels of the screen whose colour is clearly red, green or blue.
struct GearColours {
    int red = 0, green = 0, blue = 0;
};

GearColours screenColours(::Display *x) {
    GearColours count;
    XWindowAttributes root{};
    XGetWindowAttributes(x, DefaultRootWindow(x), &root);
    XImage *image = XGetImage(x, DefaultRootWindow(x), 0, 0, unsigned(root.width),
                              unsigned(root.height), AllPlanes, ZPixmap);
    if (!image) return count;
    for (int y = 0; y < root.height; y += 2)
        for (int px = 0; px < root.width; px += 2) {
            const unsigned long pixel = XGetPixel(image, px, y);
            const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF),
                      b = int(pixel & 0xFF);
            count.red += r > 2 * g + 40 && r > 2 * b + 40;
            count.green += g > 2 * r + 40 && g > b + 40;
            count.blue += b > r + 60 && b > g + 60;
        }
    XDestroyImage(image);
    return count;
}

TEST_F(ThirdParty, Es2GearsDrawsItsThreeGears) {
    pid_t child = 0;
    char program[] = "/usr/bin/es2gears_x11";
    char *argv[] = {program, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(posix_spawn(&child, program, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    ::Display *x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    GearColours colours;
    for (int attempt = 0; attempt < 40; ++attempt) { // up to about 8 s on a slow machine
        usleep(200000);
        colours = screenColours(x);
        if (colours.red > 200 && colours.green > 200 && colours.blue > 200) break;
    }
    XCloseDisplay(x);
    int status = 0;
    const bool stillRunning = waitpid(child, &status, WNOHANG) == 0;
    kill(child, SIGTERM);
    waitpid(child, &status, 0);
    EXPECT_TRUE(stillRunning) << "es2gears_x11 ended early";
    EXPECT_GT(colours.red, 200);
    EXPECT_GT(colours.green, 200);
    EXPECT_GT(colours.blue, 200);
}

} // namespace
