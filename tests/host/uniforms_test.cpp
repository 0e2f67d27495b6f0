// The ES checks of the uniform setters, and the stereo shift uniform added to vertex
// shaders while stereo rendering is on.
#include "../support/es_host_test.h"
#include "context.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Uniforms : public testsupport::EsHostTest {
  protected:
    void SetUp() override {
        EsHostTest::SetUp();
        // The address of the fixture's recordKey is the key passed for the record made current, so
        // each test gets its record before any entry point is called.
        makeCurrentRecord(&recordKey);
        resetEntryState(); // no program bound yet in this process's eyes
    }
    void TearDown() override {
        // Stereo is switched off again so that later tests get their shader sources unchanged;
        // unbinding also leaves no program in use for the next test.
        emulatorSettings.enableS3D = 0;
        glUseProgram(0);
    }
    // Compile and link results are not checked here; both uniforms feed gl_Position, so each is
    // active and has a location after linking.
    static GLuint linkedProgram() {
        const char *vertex = "uniform mat4 m; uniform mat2x3 n; attribute vec4 p;\n"
                             "void main() { gl_Position = m * p + vec4(n[0], 0.0); }\n";
        const char *fragment = "void main() { gl_FragColor = vec4(1.0); }\n";
        const GLuint program = glCreateProgram();
        // The structured binding walks two (kind, source) pairs; the shaders are never deleted and
        // stay attached to the returned program.
        for (auto [kind, text] :
             {std::pair{GL_VERTEX_SHADER, vertex}, {GL_FRAGMENT_SHADER, fragment}}) {
            const GLuint shader = glCreateShader(kind);
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
        }
        glLinkProgram(program);
        return program;
    }
    static std::string sourceOf(GLuint shader) {
        // The buffer is zeroed, so the result ends at a terminator even when nothing is written;
        // sources of 1024 bytes or more come back cut short.
        char text[1024] = {};
        glGetShaderSource(shader, sizeof text, nullptr, text);
        return text;
    }
    int recordKey = 0;
};

// Uniform calls are refused with GL_INVALID_OPERATION while no program has ever been bound. After
// a bind, a transposed square matrix gives GL_INVALID_VALUE, while a transposed 2x3 matrix passes.
TEST_F(Uniforms, RefusedUntilAProgramWasEverBound) {
    // While no program has ever been bound, the log line names the generic "glUniform" and not the
    // exact setter.
    EXPECT_EQ(logged([] { glUniform1f(0, 1.0f); }), errorLine("GL_INVALID_OPERATION", "glUniform"));
    EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
    const GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glUniformMatrix4fv(0, 1, GL_TRUE, identity);
    EXPECT_EQ(glGetError(), GL_INVALID_OPERATION) << "the program check comes first";

    const GLuint program = linkedProgram();
    glUseProgram(program);
    const GLint m = glGetUniformLocation(program, "m");
    ASSERT_GE(m, 0);
    glUniformMatrix4fv(m, 1, GL_FALSE, identity);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    // Transposing the 4x4 matrix is the only change from the call above, and it alone makes the
    // call fail.
    EXPECT_EQ(logged([&] { glUniformMatrix4fv(m, 1, GL_TRUE, identity); }),
              errorLine("GL_INVALID_VALUE", "glUniformMatrix4fv"));
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
    const GLfloat twoByThree[6] = {};
    glUniformMatrix2x3fv(glGetUniformLocation(program, "n"), 1, GL_TRUE, twoByThree);
    EXPECT_EQ(glGetError(), GL_NO_ERROR) << "non-square matrices go to the host as they are";

    // Once any program was bound, the host judges: with none in use it refuses itself.
    glUseProgram(0);
    // Here the log names the exact setter, glUniform1f, because the error is found at the end of
    // that call.
    EXPECT_EQ(logged([] { glUniform1f(0, 1.0f); }),
              errorLine("GL_INVALID_OPERATION", "glUniform1f"));
    EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
    glDeleteProgram(program);
}

TEST_F(Uniforms, StereoShiftIsAddedToVertexShaders) {
    emulatorSettings.enableS3D = 1;
    const GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    // One string with a length shorter than the text: the whole string is used.
    const char *text = "attribute vec4 p; void main() { gl_Position = p; }";
    // The stereo rewrite keeps the whole string despite the length of 5. The declaration is
    // inserted before "void main", after "attribute vec4 p; ", and the shift line is inserted
    // before the final "}".
    const GLint shortLength = 5;
    glShaderSource(vertex, 1, &text, &shortLength);
    EXPECT_EQ(sourceOf(vertex), "attribute vec4 p; \nuniform float _VN_MAT_;\n"
                                "void main() { gl_Position = p; \ngl_Position.x += _VN_MAT_;\n}");
    glCompileShader(vertex);
    GLint compiled = GL_FALSE;
    glGetShaderiv(vertex, GL_COMPILE_STATUS, &compiled);
    EXPECT_EQ(compiled, GL_TRUE);

    const GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
    const char *fragmentText = "void main() { gl_FragColor = vec4(1.0); }";
    glShaderSource(fragment, 1, &fragmentText, nullptr);
    // Fragment shaders are passed through unchanged, even with stereo on.
    EXPECT_EQ(sourceOf(fragment), fragmentText);
    glCompileShader(fragment);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    // A location of 0 or more shows that the inserted shift line keeps the uniform active after
    // linking.
    EXPECT_GE(glGetUniformLocation(program, "_VN_MAT_"), 0) << "the shift uniform is live";
    glDeleteProgram(program);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

} // namespace
