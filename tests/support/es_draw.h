// A minimal ES 2.0 program for tests that draw through the library: attribute 0
// ("position", two floats) and a solid red colour.
#pragma once

#include <GLES2/gl2.h>

#include <gtest/gtest.h>

namespace testsupport {

inline GLuint compileShader(GLenum kind, const char *text) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    EXPECT_EQ(compiled, GL_TRUE);
    return shader;
}

// Links, binds and returns the program; draw with glDrawArrays after pointing attribute 0.
inline GLuint useRedProgram() {
    const GLuint program = glCreateProgram();
    glAttachShader(program,
                   compileShader(GL_VERTEX_SHADER, "attribute vec2 position;\n"
                                                   "void main() {\n"
                                                   "  gl_Position = vec4(position, 0.0, 1.0);\n"
                                                   "}\n"));
    glAttachShader(program,
                   compileShader(GL_FRAGMENT_SHADER, "void main() {\n"
                                                     "  gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);\n"
                                                     "}\n"));
    glBindAttribLocation(program, 0, "position");
    glLinkProgram(program);
    glUseProgram(program);
    return program;
}

// The lower-left half of the viewport.
inline constexpr GLfloat lowerLeftTriangle[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f};

} // namespace testsupport
