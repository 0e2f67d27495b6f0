// Helpers shared by the program entry points of this folder.
#pragma once

#include "entry.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace programs {

// What ES reports for a name the host does not know as a program.
inline GLenum notAProgramError(GLuint name) {
    return host.glIsShader(name) ? GL_INVALID_OPERATION : GL_INVALID_VALUE;
}

// Takes the error a host call raised, or else the emulator's pending one, and clears
// both; the caller records it again so that it is logged under the caller's name.
inline GLenum collectError() {
    return glGetError();
}

// Records `error` again when there is one.
inline bool reRecord(GLenum error) {
    if (error == GL_NO_ERROR) return false;
    esSetError(error);
    return true;
}

inline bool isBuiltInName(const GLchar *name) {
    return name && std::strncmp(name, "gl_", 3) == 0;
}

// Copies as much of `text` as `bufSize` allows, with a NUL, into `out` (when there is
// room and a buffer); returns the bytes that fit, without the NUL.
inline GLsizei copyOut(std::string_view text, GLsizei bufSize, GLchar *out) {
    if (bufSize <= 0) return 0;
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(bufSize) - 1);
    if (out) {
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
    }
    return static_cast<GLsizei>(n);
}

} // namespace programs
