// Fixture for tests that call the ES library's entry points in-process on a real host
// context: loads the host table once per test program and starts every test with no
// pending error and the default log mode.
#pragma once

#include "entry.h"
#include "wsi.h"
#include "debug_capture.h"
#include "host_context.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

class EsHostTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!context().display) {
            context().open();
            ASSERT_FALSE(testing::Test::HasFatalFailure());
            testing::internal::CaptureStdout();
            ASSERT_TRUE(InitES(platform::loadModule(wsi::hostGlLibraryName)));
            loaderOutput() = testing::internal::GetCapturedStdout();
        }
    }
    void SetUp() override {
        setLogMode(logDebuggerDefault);
        while (host.glGetError() != GL_NO_ERROR) {
        }
        esResetErrors();
    }
    // Runs `calls` and returns what the log wrote to the debugger output.
    template <typename F> static std::string logged(F &&calls) { return captureDebugOutput(calls); }
    static std::string errorLine(const char *error, const char *entryPoint) {
        return std::string("ES Emulator error: GL error: ") + error + " - found at the end of " +
               entryPoint + "\n";
    }
    // The host context stays current for the whole test program.
    static HostContext &context() {
        static HostContext instance;
        return instance;
    }
    static std::string &loaderOutput() {
        static std::string text;
        return text;
    }
};

} // namespace testsupport
