// Captures what code sends to the debugger output while it runs: standard error on
// POSIX; on Windows OutputDebugStringA's DBG_PRINTEXCEPTION_C, which a vectored
// exception handler sees before anyone else.
#pragma once

#include <gtest/gtest.h>

#include <string>

#if defined(_WIN32)
#include <windows.h>

namespace testsupport {
inline std::string &debuggerText() {
    static std::string text;
    return text;
}
inline LONG CALLBACK catchDebugString(EXCEPTION_POINTERS *info) {
    const EXCEPTION_RECORD *record = info->ExceptionRecord;
    if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && record->NumberParameters >= 2)
        debuggerText() += reinterpret_cast<const char *>(record->ExceptionInformation[1]);
    return EXCEPTION_CONTINUE_SEARCH;
}
template <typename F> std::string captureDebugOutput(F &&run) {
    debuggerText().clear();
    void *handler = AddVectoredExceptionHandler(1, catchDebugString);
    run();
    RemoveVectoredExceptionHandler(handler);
    return debuggerText();
}
} // namespace testsupport
#else
namespace testsupport {
template <typename F> std::string captureDebugOutput(F &&run) {
    testing::internal::CaptureStderr();
    run();
    return testing::internal::GetCapturedStderr();
}
} // namespace testsupport
#endif
