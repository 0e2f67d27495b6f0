// Unmodified ES programs from Debian run on the emulator: they find libEGL and libGLESv2
// through the library search path, as a user runs them.
#include <gtest/gtest.h>

#include "../support/gears_on_screen.h"
#include "../support/run_program.h"
#include "os.h"

#include <cstdlib>
#include <string>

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

TEST_F(ThirdParty, Es2GearsDrawsItsThreeGears) {
    const testsupport::GearsRun run = testsupport::watchGears({"/usr/bin/es2gears_x11"});
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.stillRunning) << "es2gears_x11 ended early";
    EXPECT_GT(run.colours.red, 200);
    EXPECT_GT(run.colours.green, 200);
    EXPECT_GT(run.colours.blue, 200);
}

} // namespace
