// EGL entry points.
#include "os.h"

#include <EGL/egl.h>

namespace {
EGLint lastError = EGL_SUCCESS;
}

extern "C" {

ES_EXPORT EGLint EGLAPIENTRY eglGetError() {
    EGLint error = lastError;
    lastError = EGL_SUCCESS;
    return error;
}

} // extern "C"
