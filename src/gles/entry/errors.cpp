// The library's error state: one pending emulator error and the per-call check.
#include "entry.h"

#include <cstdio>

namespace {

GLenum pendingError = GL_NO_ERROR;
bool errorReported = false;

struct ErrorName {
    GLenum code;
    const char *name;
};

constexpr ErrorName errorNames[] = {
    {GL_NO_ERROR, "GL_NO_ERROR"},
    {GL_INVALID_ENUM, "GL_INVALID_ENUM"},
    {GL_INVALID_VALUE, "GL_INVALID_VALUE"},
    {GL_INVALID_OPERATION, "GL_INVALID_OPERATION"},
    {0x0503, "GL_STACK_OVERFLOW"},
    {0x0504, "GL_STACK_UNDERFLOW"},
    {GL_OUT_OF_MEMORY, "GL_OUT_OF_MEMORY"},
    {GL_INVALID_FRAMEBUFFER_OPERATION, "GL_INVALID_FRAMEBUFFER_OPERATION"},
};

} // namespace

const char *esErrorName(GLenum code) {
    for (const ErrorName &entry : errorNames)
        if (entry.code == code) return entry.name;
    return "UNKNOWN";
}

void esResetErrors() {
    pendingError = GL_NO_ERROR;
    errorReported = false;
}

void esSetError(GLenum code) {
    host.glGetError(); // a host error raised by the same call gives way to ours
    errorReported = false;
    pendingError = code;
}

namespace {

// Only on an error: the message is built on the stack, nothing is allocated. Kept out of
// line so that the check every entry point runs stays small.
[[gnu::noinline]] void reportError(GLenum error, const char *entryPoint) {
    char message[256];
    std::snprintf(message, sizeof message, "GL error: %s - found at the end of %s",
                  esErrorName(error), entryPoint);
    logMessage(message);
    host.glGetError();
    pendingError = error; // the application's next glGetError still returns it
    errorReported = true;
}

} // namespace

void esCheckError(const char *entryPoint) {
    if (logMode() == logOff) return;
    GLenum error = host.glGetError();
    if (error == GL_NO_ERROR) {
        // No host error flag is set, so asking the host a second time cannot find one:
        // only an emulator error that was not reported yet remains.
        if (errorReported || pendingError == GL_NO_ERROR) return;
        error = pendingError;
        pendingError = GL_NO_ERROR;
    }
    reportError(error, entryPoint);
}

extern "C" ES_EXPORT GLenum GL_APIENTRY glGetError() {
    GLenum hostError = host.glGetError();
    GLenum emulatorError = pendingError;
    pendingError = GL_NO_ERROR;
    esCheckError("glGetError");
    return hostError != GL_NO_ERROR ? hostError : emulatorError;
}
