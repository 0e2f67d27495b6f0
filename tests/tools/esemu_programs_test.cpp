// Debian's own ES programs started through the launcher, as a user starts them: they
// must run on the emulator's libraries, and glmark2's scenes that validate on the
// system's ES driver must validate on the emulator too. Linux only.
#include <gtest/gtest.h>

// After GoogleTest: the X11 headers define macros that clash with its names.
#include "../support/gears_on_screen.h"
#include "../support/run_program.h"
#include "os.h"

#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::ProgramRun;

// The build's output folder, where the launcher and the libraries are.
std::string outputFolder() {
    return platform::moduleFolder(reinterpret_cast<const void *>(&outputFolder));
}

std::string launcher() {
    return outputFolder() + "esemu";
}

bool contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> list;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) list.push_back(line);
    return list;
}

// The programs find the libraries only through the launcher.
class EsemuPrograms : public testing::Test {
  protected:
    void SetUp() override {
        if (const char *old = std::getenv("LD_LIBRARY_PATH")) libraryPath = old;
        unsetenv("LD_LIBRARY_PATH");
    }
    void TearDown() override {
        if (libraryPath) setenv("LD_LIBRARY_PATH", libraryPath->c_str(), 1);
    }
    std::optional<std::string> libraryPath;
};

TEST_F(EsemuPrograms, Es2GearsRunsOnTheEmulator) {
    const testsupport::GearsRun run = testsupport::watchGears({launcher(), "run", "es2gears_x11"});
    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.stillRunning) << "es2gears_x11 ended early";
    EXPECT_GT(run.colours.red, 200);
    EXPECT_GT(run.colours.green, 200);
    EXPECT_GT(run.colours.blue, 200);
    // The ES and EGL libraries in the program are the emulator's, and only those.
    EXPECT_TRUE(contains(run.maps, outputFolder() + "libGLESv2.so.2")) << run.maps;
    EXPECT_TRUE(contains(run.maps, outputFolder() + "libEGL.so.1")) << run.maps;
    for (const std::string &line : lines(run.maps)) {
        if (contains(line, "/libGLESv2.so") || contains(line, "/libEGL.so")) {
            EXPECT_TRUE(contains(line, outputFolder())) << line;
        }
    }
}

// ---- glmark2 ----

// Scenes that validate on the system's ES driver but not on the emulator yet, with the
// reason. The check fails for any other scene that does; a scene listed here that
// starts to validate is reported, so that it can leave the list.
struct KnownGap {
    const char *scene;
    const char *reason;
};

constexpr char noMapBuffer[] =
    "GL_OES_mapbuffer is not among the emulated GPU's extensions, and glmark2 maps "
    "buffers only through it";
constexpr KnownGap knownGaps[] = {
    {"[buffer] columns=200:interleave=false:update-dispersion=0.9:update-fraction=0.5:"
     "update-method=map",
     noMapBuffer},
    {"[buffer] columns=200:interleave=true:update-dispersion=0.9:update-fraction=0.5:"
     "update-method=map",
     noMapBuffer},
};

const KnownGap *knownGap(const std::string &scene) {
    for (const KnownGap &gap : knownGaps)
        if (scene == gap.scene) return &gap;
    return nullptr;
}

// "[scene] options: Validation: Result" lines, by "[scene] options". The emulator's own
// console lines may run into a line's start, so the scene is found from its bracket.
std::map<std::string, std::string> validationResults(const std::string &out) {
    std::map<std::string, std::string> results;
    const std::string marker = ": Validation: ";
    for (const std::string &line : lines(out)) {
        const size_t at = line.rfind(marker);
        const size_t close = line.find("] ");
        if (at == std::string::npos || close == std::string::npos || close > at) continue;
        const size_t open = line.rfind('[', close);
        if (open == std::string::npos) continue;
        results[line.substr(open, at - open)] = line.substr(at + marker.size());
    }
    return results;
}

// The whole validation run takes about five seconds on each side on llvmpipe, so every
// scene is run. Off-screen: glmark2 leaves its window unmapped, so the screen stays free
// for the tests that look at it.
const std::vector<std::string> glmark2Args = {"glmark2-es2", "--validate", "--off-screen"};

TEST_F(EsemuPrograms, Glmark2ScenesThatValidateNativelyValidateOnTheEmulator) {
    // Natively: the system's ES driver, found without LD_LIBRARY_PATH.
    const ProgramRun native = testsupport::runProgram("/usr/bin/glmark2-es2",
                                                      {glmark2Args.begin() + 1, glmark2Args.end()});
    ASSERT_EQ(native.exitCode, 0) << native.err;
    ASSERT_FALSE(contains(native.out, "Vantrel")) << "the native run used the emulator";
    const std::map<std::string, std::string> nativeResults = validationResults(native.out);

    std::vector<std::string> emulatorArgs = {"run"};
    emulatorArgs.insert(emulatorArgs.end(), glmark2Args.begin(), glmark2Args.end());
    const ProgramRun emulated = testsupport::runProgram(launcher(), emulatorArgs);
    ASSERT_EQ(emulated.exitCode, 0) << emulated.err;
    ASSERT_TRUE(contains(emulated.out, "GL_RENDERER:    Vantrel OpenGL ES 3.0 Emulator"))
        << emulated.out;
    const std::map<std::string, std::string> emulatorResults = validationResults(emulated.out);

    int validated = 0;
    std::vector<std::string> regressions;
    std::ostringstream table;
    table << "glmark2 --validate, native / emulator:\n";
    for (const auto &[scene, result] : nativeResults) {
        const auto found = emulatorResults.find(scene);
        const std::string onEmulator = found == emulatorResults.end() ? "(missing)" : found->second;
        const KnownGap *gap = knownGap(scene);
        table << "  " << result << " / " << onEmulator << "  " << scene << "\n";
        if (result != "Success") continue;
        ++validated;
        if (onEmulator == "Success") {
            if (gap) table << "    now validates on the emulator: take it off the known gaps\n";
        } else if (gap) {
            table << "    known gap: " << gap->reason << "\n";
        } else {
            regressions.push_back(scene + ": " + onEmulator);
        }
    }
    std::cout << table.str();
    EXPECT_GE(validated, 20) << "glmark2 validated too few scenes natively:\n" << native.out;
    std::string list;
    for (const std::string &scene : regressions) list += "  " + scene + "\n";
    EXPECT_TRUE(regressions.empty()) << "scenes that validate natively but not on the emulator:\n"
                                     << list << "emulator output:\n"
                                     << emulated.out << emulated.err;
}

} // namespace
