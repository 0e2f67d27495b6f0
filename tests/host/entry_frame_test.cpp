// The ES entry frame on the real host: the host table loader with its fallback stubs,
// the pending-error rules of glGetError and the per-call check with its log line.
#define GL_GLEXT_PROTOTYPES 1
#include "../support/es_host_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Defined first, so that it runs before any test loads the host table.
TEST(HostTable, CallsBeforeInitialisationRecordAnErrorInsteadOfCrashing) {
    esResetErrors();
    host.glFlush();
    EXPECT_EQ(host.glIsEnabled(GL_BLEND), GL_FALSE);
    EXPECT_EQ(host.glCreateProgram(), 0u);
    EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

using EntryFrame = testsupport::EsHostTest;

TEST_F(EntryFrame, MissingHostFunctionGetsAStubThatRecordsInvalidOperation) {
    const std::string &loaderOutput = EntryFrame::loaderOutput();
    EXPECT_NE(loaderOutput.find("GET_GL_FUNC_ADDRESS: Couldn't load: glMinSampleShadingOES"),
              std::string::npos)
        << loaderOutput;
    EXPECT_EQ(loaderOutput.find("glClear\n"), std::string::npos);
    EXPECT_EQ(logged([] { glMinSampleShadingOES(0.5f); }),
              errorLine("GL_INVALID_OPERATION", "glMinSampleShadingOES"));
    EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(EntryFrame, PresentHostFunctionsAreTheHostsOwn) {
    host.glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    host.glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    host.glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[2], 255);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(EntryFrame, PassThroughEntryPointsReachTheHostAndRunTheCheck) {
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    EXPECT_NE(texture, 0u);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE) << "results come back unchanged";
    EXPECT_EQ(logged([] { glEnable(0xFFFF); }),
              "ES Emulator error: GL error: GL_INVALID_ENUM - found at the end of glEnable\n");
    EXPECT_EQ(glGetError(), GL_INVALID_ENUM);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(EntryFrame, ErrorSequences) {
    // The last of two emulator errors is the one returned.
    esSetError(GL_INVALID_ENUM);
    esSetError(GL_INVALID_VALUE);
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);

    // A host error and an emulator error together: the host one wins, both are consumed.
    esSetError(GL_INVALID_VALUE);
    host.glEnable(0xFFFF);
    EXPECT_EQ(glGetError(), GL_INVALID_ENUM);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);

    // Logged once at the end of the entry point that recorded it, kept for glGetError.
    std::string log = logged([] {
        esSetError(GL_INVALID_VALUE);
        esCheckError("glViewport");
        esCheckError("glClear");
        esCheckError("glFlush");
    });
    EXPECT_EQ(log,
              "ES Emulator error: GL error: GL_INVALID_VALUE - found at the end of glViewport\n");
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);

    // A new host error after a report is logged under the entry point that raised it.
    log = logged([] {
        esSetError(GL_INVALID_VALUE);
        esCheckError("glViewport");
        host.glEnable(0xFFFF);
        esCheckError("glEnable");
    });
    EXPECT_EQ(log,
              "ES Emulator error: GL error: GL_INVALID_VALUE - found at the end of glViewport\n"
              "ES Emulator error: GL error: GL_INVALID_ENUM - found at the end of glEnable\n");
    EXPECT_EQ(glGetError(), GL_INVALID_ENUM);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(EntryFrame, LogModes) {
    // Mode 0: no check and no log, but glGetError still returns a recorded error.
    setLogMode(logOff);
    EXPECT_EQ(logged([] {
                  esSetError(GL_OUT_OF_MEMORY);
                  esCheckError("glBufferData");
              }),
              "");
    EXPECT_EQ(glGetError(), GL_OUT_OF_MEMORY);

    setLogMode(logDebugger);
    EXPECT_EQ(logged([] { logMessage("x"); }), "ES Emulator error: x\n");

    // Mode 3 appends to the file; an unwritable path loses the message quietly.
    std::string path = platform::tempFolder() + "es-log-test.txt";
    std::remove(path.c_str());
    setLogMode(logFile);
    setLogFileName(path.c_str());
    logMessage("first");
    logMessage("second");
    std::ifstream file(path);
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "ES Emulator error: first\nES Emulator error: second\n");
    file.close();
    std::remove(path.c_str());
    setLogFileName((platform::tempFolder() + "no-such-folder/x/log.txt").c_str());
    EXPECT_EQ(logged([] { logMessage("lost"); }), "");

    // Mode 4 hands the bare text to the overlay.
    static std::string drawn;
    setLogMode(logOverlay);
    setLogOverlaySink([](const char *text, float x, float y) {
        drawn = text + std::string(x == 0.0f && y == 0.9f ? " at (0, 0.9)" : " elsewhere");
    });
    logMessage("overlay");
    setLogOverlaySink(nullptr);
    EXPECT_EQ(drawn, "overlay at (0, 0.9)");
}

TEST(ErrorNames, KnownAndUnknown) {
    EXPECT_STREQ(esErrorName(GL_NO_ERROR), "GL_NO_ERROR");
    EXPECT_STREQ(esErrorName(GL_INVALID_FRAMEBUFFER_OPERATION), "GL_INVALID_FRAMEBUFFER_OPERATION");
    EXPECT_STREQ(esErrorName(0x0503), "GL_STACK_OVERFLOW");
    EXPECT_STREQ(esErrorName(0x1234), "UNKNOWN");
}

} // namespace
