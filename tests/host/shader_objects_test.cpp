// Shader objects on the real host: the application sees its own ES text, status and log,
// while the host compiles the translated text, and typical ES shaders draw.
#include "../support/es_host_test.h"
#include "context.h"
#include "os.h"
#include "shader.h"
#include "state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Fixture for the shader tests: the unprefixed gl calls go through the ES entry points under test,
// while calls through `host` reach the host GL directly, which lets tests compare both sides or
// build programs from the same shader names.
class ShaderObjects : public testsupport::EsHostTest {
  protected:
    // The base setup runs first, then the record keyed by the address of recordKey is made
    // current, so every shader created by a test gets its record there;
    // RecordsBelongToTheirContext switches back to this same key.
    void SetUp() override {
        EsHostTest::SetUp();
        makeCurrentRecord(&recordKey);
    }
    // TypicalShadersCompile and the draw tests set hostSupportsGL43 per case, so it is reset here
    // to keep one test's choice from reaching the next.
    void TearDown() override { hostSupportsGL43 = false; }

    // Hands over one NUL-terminated string with a null length array, so the whole text up to its
    // NUL becomes the source; the shader is not compiled.
    static GLuint sourcedShader(GLenum type, const char *text) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &text, nullptr);
        return shader;
    }
    // The -7 start value lets a test tell that a query wrote nothing, as the error cases and the
    // deleted-shader check expect.
    static GLint shaderInt(GLuint shader, GLenum pname) {
        GLint value = -7;
        glGetShaderiv(shader, pname, &value);
        return value;
    }
    static std::string sourceOf(GLuint shader) {
        // GL_SHADER_SOURCE_LENGTH counts the terminating NUL, and is 0 for a shader without a
        // source; taking at least 1 keeps a writable byte for that case.
        std::string text(std::max(shaderInt(shader, GL_SHADER_SOURCE_LENGTH), 1), '\0');
        GLsizei length = -1;
        glGetShaderSource(shader, static_cast<GLsizei>(text.size()), &length, text.data());
        // The reported length excludes the NUL, so resizing to it drops the terminator; a length
        // left at -1 gives an empty string. Example: source "abcde" reports 6, the buffer gets 6
        // bytes, 5 are reported written, and the result is "abcde".
        text.resize(static_cast<std::size_t>(std::max(length, 0)));
        return text;
    }
    static std::string infoLogOf(GLuint shader) {
        // Same pattern as sourceOf: GL_INFO_LOG_LENGTH includes the NUL and is 0 for an empty log,
        // hence the minimum of 1.
        std::string text(std::max(shaderInt(shader, GL_INFO_LOG_LENGTH), 1), '\0');
        GLsizei length = -1;
        glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), &length, text.data());
        text.resize(static_cast<std::size_t>(std::max(length, 0)));
        return text;
    }
    // Compiles, keeping the "ERROR:" lines of a failed compile out of the test's output.
    static std::string compile(GLuint shader) {
        // The captured text is also returned, so tests can require that a successful compile
        // prints nothing and can inspect what a failed one printed.
        testing::internal::CaptureStdout();
        glCompileShader(shader);
        return testing::internal::GetCapturedStdout();
    }
    static bool hostHasGL43() {
        // Reads the host's own GL_VERSION string, so the answer depends on the real host and not
        // on hostSupportsGL43.
        return hostVersionNumber(reinterpret_cast<const char *>(host.glGetString(GL_VERSION))) >=
               43;
    }

    // Only the address of this variable is used, as the key of the fixture's record.
    static inline int recordKey = 0;
};

// Maps the quad corners -1..1 to v_uv 0..1, e.g. -1 gives 0.0 and 1 gives 1.0, and declares
// gl_Position invariant.
constexpr const char *es2Vertex = "attribute vec2 a_position;\n"
                                  "varying mediump vec2 v_uv;\n"
                                  "invariant gl_Position;\n"
                                  "void main() {\n"
                                  "    v_uv = a_position * 0.5 + 0.5;\n"
                                  "    gl_Position = vec4(a_position, 0.0, 1.0);\n"
                                  "}\n";
// Writes (u, v, 0.25, 1.0), the colour es2Colour predicts; the precision line sits under GL_ES.
constexpr const char *es2Fragment = "#ifdef GL_ES\n"
                                    "precision mediump float;\n"
                                    "#endif\n"
                                    "varying vec2 v_uv;\n"
                                    "void main() {\n"
                                    "    gl_FragColor = vec4(v_uv, 0.25, 1.0);\n"
                                    "}\n";
// Same mapping as es2Vertex, written with ES 3.00 in/out and an explicit attribute location 0.
constexpr const char *es3Vertex = "#version 300 es\n"
                                  "layout(location = 0) in vec2 a_position;\n"
                                  "out highp vec2 v_uv;\n"
                                  "void main() {\n"
                                  "    v_uv = a_position * 0.5 + 0.5;\n"
                                  "    gl_Position = vec4(a_position, 0.0, 1.0);\n"
                                  "}\n";
// Writes (1 - u, v, 0.75, 1.0), the colour es3Colour predicts.
constexpr const char *es3Fragment = "#version 300 es\n"
                                    "precision mediump float;\n"
                                    "in vec2 v_uv;\n"
                                    "layout(location = 0) out vec4 fragColor;\n"
                                    "void main() {\n"
                                    "    fragColor = vec4(1.0 - v_uv.x, v_uv.y, 0.75, 1.0);\n"
                                    "}\n";

// Each case passes its strings and lengths to glShaderSource and checks the joined source and its
// reported length. A non-negative length reads at most that many bytes and stops early at a NUL;
// -1 or a null length array reads up to the NUL. Example: {"abc", "defgh"} with {-1, 2} gives
// "abc" + "de" = "abcde".
TEST_F(ShaderObjects, SourceIsJoinedFromTheGivenLengths) {
    // Buffers without a NUL: only the given length may be read.
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    // Its first NUL sits at index 2, inside the given length 6, so only "xy" is taken, and with
    // "q" the result is "xyq".
    const char innerNul[6] = {'x', 'y', '\0', 'z', 'w', '\0'};
    const struct {
        const char *what;
        std::vector<const char *> strings;
        std::vector<GLint> lengths; // empty: a null length array
        const char *expected;
    } cases[] = {
        {"null lengths", {"void ", "main() {}"}, {}, "void main() {}"},
        {"-1 takes up to the NUL", {"abc", "defgh"}, {-1, 2}, "abcde"},
        {"length cuts before the NUL", {"precision mediump float;"}, {9}, "precision"},
        {"buffer without a NUL", {unterminated, "!"}, {4, -1}, "abcd!"},
        {"NUL inside the given length ends the string", {innerNul, "q"}, {6, 1}, "xyq"},
        {"null string with length 0", {"one", nullptr, "two"}, {-1, 0, -1}, "onetwo"},
        {"empty strings", {"", ""}, {}, ""},
    };
    // One shader serves all cases; each glShaderSource replaces the whole previous text, so no
    // case can inherit bytes from the one before.
    const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    for (const auto &c : cases) {
        // An empty lengths vector is passed as nullptr, so every string is then read up to its
        // NUL.
        glShaderSource(shader, static_cast<GLsizei>(c.strings.size()), c.strings.data(),
                       c.lengths.empty() ? nullptr : c.lengths.data());
        EXPECT_EQ(glGetError(), GL_NO_ERROR) << c.what;
        EXPECT_EQ(sourceOf(shader), c.expected) << c.what;
        // The source length includes the NUL except for an empty source, which reports 0: "abcde"
        // gives 6, while the "empty strings" case gives 0.
        const GLint expectedLength = *c.expected ? GLint(std::strlen(c.expected) + 1) : 0;
        EXPECT_EQ(shaderInt(shader, GL_SHADER_SOURCE_LENGTH), expectedLength) << c.what;
    }
    glDeleteShader(shader);
}

// Compiling first gives a status of 1 that each refused call must leave unchanged, along with the
// old source.
TEST_F(ShaderObjects, RefusedSourcesKeepTheOldOne) {
    const GLuint shader = sourcedShader(GL_VERTEX_SHADER, es2Vertex);
    compile(shader);
    ASSERT_EQ(shaderInt(shader, GL_COMPILE_STATUS), 1);
    // Created on the host directly, so the name is a real program name and the call is refused as
    // a wrong kind of object, not as an unknown name.
    const GLuint program = host.glCreateProgram();
    const char *text = "void main() {}";
    // A null entry without a length to say it is empty has nothing to read; contrast the accepted
    // "null string with length 0" case above.
    const char *withNull[] = {"void ", nullptr};
    const struct {
        const char *what;
        GLuint name;
        GLsizei count;
        const char *const *strings;
        GLenum error;
    } cases[] = {
        {"count 0", shader, 0, &text, GL_INVALID_VALUE},
        {"negative count", shader, -1, &text, GL_INVALID_VALUE},
        {"null string array", shader, 1, nullptr, GL_INVALID_VALUE},
        {"null string without length", shader, 2, withNull, GL_INVALID_VALUE},
        {"program name", program, 1, &text, GL_INVALID_OPERATION},
        {"unknown name", 0xBAD, 1, &text, GL_INVALID_VALUE},
    };
    for (const auto &c : cases) {
        // Each refused call must print exactly one error line naming the ES error and
        // glShaderSource.
        const std::string log =
            logged([&] { glShaderSource(c.name, c.count, c.strings, nullptr); });
        EXPECT_EQ(log, errorLine(esErrorName(c.error), "glShaderSource")) << c.what;
        // Besides printing, the error stays pending for glGetError.
        EXPECT_EQ(glGetError(), c.error) << c.what;
        EXPECT_EQ(sourceOf(shader), es2Vertex) << c.what;
        EXPECT_EQ(shaderInt(shader, GL_COMPILE_STATUS), 1) << c.what;
    }
    host.glDeleteProgram(program);
    glDeleteShader(shader);
}

// A new shader reports 0 for status, source length and log length, and each glShaderSource resets
// the status to 0 even when the text is identical to what compiled before.
TEST_F(ShaderObjects, NewSourceClearsTheCompileStatus) {
    const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    EXPECT_EQ(shaderInt(shader, GL_COMPILE_STATUS), 0);
    EXPECT_EQ(shaderInt(shader, GL_SHADER_SOURCE_LENGTH), 0);
    EXPECT_EQ(shaderInt(shader, GL_INFO_LOG_LENGTH), 0);
    for (int round = 0; round < 2; ++round) {
        glShaderSource(shader, 1, &es2Fragment, nullptr); // the same text again
        EXPECT_EQ(shaderInt(shader, GL_COMPILE_STATUS), 0) << round;
        // A successful compile prints nothing to stdout.
        EXPECT_EQ(compile(shader), "");
        EXPECT_EQ(shaderInt(shader, GL_COMPILE_STATUS), 1) << round;
    }
    // Setting and compiling sources leave the type and the delete status as they were.
    EXPECT_EQ(shaderInt(shader, GL_SHADER_TYPE), GL_FRAGMENT_SHADER);
    EXPECT_EQ(shaderInt(shader, GL_DELETE_STATUS), GL_FALSE);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    glDeleteShader(shader);
}

TEST_F(ShaderObjects, FailedCompileKeepsTheHostLog) {
    // The undeclared identifier makes the host reject the shader.
    const GLuint shader = sourcedShader(GL_FRAGMENT_SHADER, "void main() { undeclared = 1.0; }");
    const std::string printed = compile(shader);
    EXPECT_EQ(shaderInt(shader, GL_COMPILE_STATUS), 0);
    const std::string log = infoLogOf(shader);
    ASSERT_FALSE(log.empty());
    // The reported log length counts one byte more than the text, for the NUL.
    EXPECT_EQ(shaderInt(shader, GL_INFO_LOG_LENGTH), GLint(log.size() + 1));
    // rfind from position 0 only matches at the start, so this checks that the printed output
    // begins with "ERROR: ", the whole log and a newline.
    EXPECT_EQ(printed.rfind("ERROR: " + log + "\n", 0), 0u) << printed;
    // The developer aid shows the text the host rejected after the log, when asked for.
    const char *show = platform::environment("ES_SHOW_TRANSLATED_SHADER");
    // Asked for means the variable is set, non-empty and not "0".
    const bool asked = show && *show && std::strcmp(show, "0") != 0;
    // The translated text is recognised by its two opening lines; it must be printed exactly when
    // asked for.
    const std::size_t shownAt = printed.find("#version 120\n#define _NERIO_ES 1\n");
    EXPECT_EQ(shownAt != std::string::npos, asked) << printed;
    if (asked) {
        // Printed after the log means it is found beyond the first log.size() bytes.
        EXPECT_GT(shownAt, log.size()) << "after the log";
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);

    // A successful compile clears the log.
    glShaderSource(shader, 1, &es2Fragment, nullptr);
    EXPECT_EQ(infoLogOf(shader), log) << "a new source keeps the log";
    // After the successful compile nothing is printed and the log length drops to 0.
    EXPECT_EQ(compile(shader), "");
    EXPECT_EQ(shaderInt(shader, GL_INFO_LOG_LENGTH), 0);
    // Filled with '#' so the test can see that only a NUL is written at index 0 and the length
    // comes back 0.
    char buffer[4] = {'#', '#', '#', '#'};
    GLsizei length = -1;
    glGetShaderInfoLog(shader, sizeof buffer, &length, buffer);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(buffer[0], '\0');
    glDeleteShader(shader);
}

// Cases trace the cut: bufSize 0 writes nothing, 1 writes only the NUL, 5 writes 4 characters and
// a NUL, and a buffer one byte larger than the log holds it all. Reported length is always the
// count written without the NUL.
TEST_F(ShaderObjects, InfoLogIsCutToTheCallersBuffer) {
    const GLuint shader = sourcedShader(GL_VERTEX_SHADER, "void main() { gl_Position = oops; }");
    compile(shader);
    const std::string log = infoLogOf(shader);
    // The log must be longer than 8 bytes so the bufSize 5 case really cuts it.
    ASSERT_GT(log.size(), 8u);
    const struct {
        GLsizei bufSize;
        GLsizei written;
    } cases[] = {{0, 0},
                 {1, 0},
                 {5, 4},
                 {GLsizei(log.size()), GLsizei(log.size() - 1)},
                 {GLsizei(log.size() + 1), GLsizei(log.size())},
                 {4096, GLsizei(log.size())}};
    for (const auto &c : cases) {
        // Eight spare '#' bytes beyond the log show any write past the expected NUL.
        std::vector<char> buffer(log.size() + 8, '#');
        GLsizei length = -1;
        glGetShaderInfoLog(shader, c.bufSize, &length, buffer.data());
        EXPECT_EQ(length, c.written) << c.bufSize;
        // For bufSize > 0: the written prefix, a NUL, then the untouched '#' bytes; for bufSize 0
        // the buffer must be entirely untouched.
        const std::string expected = c.bufSize > 0
                                         ? log.substr(0, std::size_t(c.written)) + '\0' +
                                               std::string(buffer.size() - c.written - 1, '#')
                                         : std::string(buffer.size(), '#');
        EXPECT_EQ(std::string(buffer.begin(), buffer.end()), expected) << c.bufSize;
    }
    GLsizei length = -1;
    // With a null buffer, the length written for bufSize 5 is still 4.
    glGetShaderInfoLog(shader, 5, &length, nullptr);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    glDeleteShader(shader);
}

// The 1500-character identifier is meant to make the host's log longer than 1024 bytes, which the
// assert checks on the host directly. The wrapper then reports 1024 with the NUL, and the text is
// 1023 bytes.
TEST_F(ShaderObjects, LongHostLogIsKeptTo1023Bytes) {
    const std::string source =
        "void main() { gl_FragColor = vec4(" + std::string(1500, 'q') + "); }";
    const GLuint shader = sourcedShader(GL_FRAGMENT_SHADER, source.c_str());
    compile(shader);
    GLint hostLength = 0;
    host.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &hostLength);
    ASSERT_GT(hostLength, 1024) << "the host log must be longer than what is kept";
    EXPECT_EQ(shaderInt(shader, GL_INFO_LOG_LENGTH), 1024);
    EXPECT_EQ(infoLogOf(shader).size(), 1023u);
    glDeleteShader(shader);
}

TEST_F(ShaderObjects, GetShaderSourceCutsToTheCallersBuffer) {
    // The 10-byte source gives easy counts: bufSize n below 11 writes n - 1 digits and a NUL, 11
    // or more writes all 10.
    const GLuint shader = sourcedShader(GL_VERTEX_SHADER, "0123456789");
    const struct {
        GLsizei bufSize;
        GLsizei written;
    } cases[] = {{0, 0}, {1, 0}, {5, 4}, {10, 9}, {11, 10}, {64, 10}};
    for (const auto &c : cases) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        GLsizei length = -1;
        glGetShaderSource(shader, c.bufSize, &length, buffer);
        EXPECT_EQ(length, c.written) << c.bufSize;
        std::string expected(sizeof buffer, '#');
        if (c.bufSize > 0)
            expected.replace(0, c.written + 1, std::string("0123456789", c.written) + '\0');
        EXPECT_EQ(std::string(buffer, sizeof buffer), expected) << c.bufSize;
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);

    // A shader without a source answers an empty string, and says so in `length`.
    const GLuint fresh = glCreateShader(GL_FRAGMENT_SHADER);
    char buffer[4] = {'#', '#', '#', '#'};
    GLsizei length = -1;
    // Only the NUL is written for a shader without a source; buffer[1] keeps its '#'.
    glGetShaderSource(fresh, sizeof buffer, &length, buffer);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], '#');
    EXPECT_EQ(length, 0);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    glDeleteShader(fresh);
    glDeleteShader(shader);
}

// A refused glGetShaderSource prints nothing and leaves length and buffer untouched. The next ES
// call, a valid glGetShaderiv, prints the pending error under its own name, and glGetError then
// returns it. Here an unknown name expects GL_INVALID_OPERATION.
TEST_F(ShaderObjects, GetShaderSourceErrorsStayPendingForTheNextCheck) {
    const GLuint program = host.glCreateProgram();
    const GLuint shader = sourcedShader(GL_VERTEX_SHADER, "void main() {}");
    const struct {
        const char *what;
        GLuint name;
        GLsizei bufSize;
        GLenum error;
    } cases[] = {
        {"program name", program, 8, GL_INVALID_OPERATION},
        {"unknown name", 0xBAD, 8, GL_INVALID_OPERATION},
        {"negative bufSize", shader, -1, GL_INVALID_VALUE},
    };
    for (const auto &c : cases) {
        // Seven '#' and the NUL, so std::string(buffer) reads exactly the seven bytes.
        char buffer[8] = "#######";
        GLsizei length = -1;
        EXPECT_EQ(logged([&] { glGetShaderSource(c.name, c.bufSize, &length, buffer); }), "")
            << c.what;
        EXPECT_EQ(length, -1) << c.what;
        EXPECT_EQ(std::string(buffer), "#######") << c.what;
        EXPECT_EQ(logged([&] { shaderInt(shader, GL_COMPILE_STATUS); }),
                  errorLine(esErrorName(c.error), "glGetShaderiv"))
            << c.what;
        EXPECT_EQ(glGetError(), c.error) << c.what;
    }
    host.glDeleteProgram(program);
    glDeleteShader(shader);
}

// For a program name, an unknown name and 0, the shader query must leave its value at -7 and raise
// the listed error; the info log query raises the same error.
TEST_F(ShaderObjects, QueriesOnNamesThatAreNoShaders) {
    const GLuint program = host.glCreateProgram();
    const struct {
        GLuint name;
        GLenum error;
    } cases[] = {{program, GL_INVALID_OPERATION}, {0xBAD, GL_INVALID_VALUE}, {0, GL_INVALID_VALUE}};
    for (const auto &c : cases) {
        GLint value = -7;
        glGetShaderiv(c.name, GL_COMPILE_STATUS, &value);
        EXPECT_EQ(glGetError(), c.error) << c.name;
        EXPECT_EQ(value, -7) << c.name;
        // The host answers the log query of a name that is not a shader.
        GLsizei length = -1;
        glGetShaderInfoLog(c.name, 0, &length, nullptr);
        EXPECT_EQ(glGetError(), c.error) << c.name;
        // glCompileShader on a name that is not a shader prints nothing and leaves no error
        // pending.
        EXPECT_EQ(logged([&] { glCompileShader(c.name); }), "") << c.name;
        EXPECT_EQ(glGetError(), GL_NO_ERROR) << c.name;
    }

    const GLuint shader = sourcedShader(GL_VERTEX_SHADER, "void main() {}");
    GLint value = -7;
    // GL_LINK_STATUS is no shader parameter: GL_INVALID_ENUM, and the value stays -7.
    glGetShaderiv(shader, GL_LINK_STATUS, &value);
    EXPECT_EQ(glGetError(), GL_INVALID_ENUM);
    EXPECT_EQ(value, -7);
    // Each of these parameters is queried with a null pointer; none may raise an error.
    for (GLenum pname : {GL_SHADER_TYPE, GL_COMPILE_STATUS, GL_SHADER_SOURCE_LENGTH})
        glGetShaderiv(shader, pname, nullptr); // nowhere to write: no answer, no crash
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    host.glDeleteProgram(program);
    glDeleteShader(shader);
}

// A deleted shader answers like an unknown name, yet its record stays with its source. Stale
// records are then planted on the next 64 names, and the new shader must come out with an empty
// record whichever name it gets.
TEST_F(ShaderObjects, NewShaderReplacesTheStaleRecordOfItsName) {
    const GLuint shader = sourcedShader(GL_VERTEX_SHADER, es2Vertex);
    compile(shader);
    glDeleteShader(shader);
    EXPECT_EQ(shaderInt(shader, GL_COMPILE_STATUS), -7) << "a deleted shader is no shader";
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
    EXPECT_EQ(getShaderRecord(shader).source, es2Vertex) << "records outlive their shaders";
    // Whether or not the host hands the deleted name out again, the next name it hands out
    // finds a stale record.
    for (GLuint name = shader + 1; name <= shader + 64; ++name) {
        // Each planted record carries a source, a compile result and a log, so any of them
        // surviving into the new shader shows up in the checks below.
        createShaderRecord(name);
        setShaderSource(name, "stale", true);
        setCompileResult(name, false, "stale log");
    }
    const GLuint fresh = glCreateShader(GL_FRAGMENT_SHADER);
    // If the host hands out a name outside the planted range, the checks would prove nothing, so
    // the test stops here.
    ASSERT_TRUE(fresh >= shader && fresh <= shader + 64) << fresh;
    EXPECT_EQ(shaderInt(fresh, GL_SHADER_SOURCE_LENGTH), 0);
    EXPECT_EQ(shaderInt(fresh, GL_INFO_LOG_LENGTH), 0);
    EXPECT_EQ(shaderInt(fresh, GL_COMPILE_STATUS), 0);
    EXPECT_EQ(sourceOf(fresh), "");
    EXPECT_FALSE(getShaderRecord(fresh).usesPointCoord);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    glDeleteShader(fresh);
}

// The host shader survives the switch, but the other record has no entry for it, so source length
// and status read 0; switching back finds the original record unchanged.
TEST_F(ShaderObjects, RecordsBelongToTheirContext) {
    const GLuint shader = sourcedShader(GL_VERTEX_SHADER, es2Vertex);
    compile(shader);
    static int otherKey = 0;
    makeCurrentRecord(&otherKey); // same host context: the host shader is still there
    EXPECT_EQ(shaderInt(shader, GL_SHADER_SOURCE_LENGTH), 0);
    EXPECT_EQ(shaderInt(shader, GL_COMPILE_STATUS), 0);
    glShaderSource(shader, 1, &es2Fragment, nullptr); // no record here: the update is lost
    makeCurrentRecord(&recordKey);
    EXPECT_EQ(sourceOf(shader), es2Vertex);
    EXPECT_EQ(shaderInt(shader, GL_COMPILE_STATUS), 1);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    glDeleteShader(shader);
}

TEST_F(ShaderObjects, WorkWithoutACurrentRecord) {
    // EXPECT failures do not return early, so the restore at the end always runs.
    ContextRecord *saved = currentRecord;
    currentRecord = nullptr;
    const GLuint shader = sourcedShader(GL_FRAGMENT_SHADER, es2Fragment);
    compile(shader);
    EXPECT_EQ(sourceOf(shader), es2Fragment);
    EXPECT_EQ(shaderInt(shader, GL_COMPILE_STATUS), 1);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    glDeleteShader(shader);
    currentRecord = saved;
}

// Use of gl_PointCoord is recorded from the source alone, with no compile; a mention inside a
// comment does not count.
TEST_F(ShaderObjects, PointCoordUseIsRecorded) {
    const struct {
        const char *text;
        bool uses;
    } cases[] = {
        {"void main() { gl_FragColor = vec4(gl_PointCoord, 0.0, 1.0); }", true},
        {"// gl_PointCoord\nvoid main() { gl_FragColor = vec4(1.0); }", false},
    };
    for (const auto &c : cases) {
        const GLuint shader = sourcedShader(GL_FRAGMENT_SHADER, c.text);
        EXPECT_EQ(getShaderRecord(shader).usesPointCoord, c.uses) << c.text;
        // The record carries the name of its shader.
        EXPECT_EQ(getShaderRecord(shader).name, shader);
        glDeleteShader(shader);
    }
}

// Typical ES shaders beyond the drawn pairs compile on the host once translated.
TEST_F(ShaderObjects, TypicalShadersCompile) {
    const struct {
        const char *what;
        GLenum type;
        bool gl43;
        const char *text;
    } cases[] = {
        {"ES 2.0 extensions and pragmas", GL_FRAGMENT_SHADER, false,
         "#extension GL_OES_standard_derivatives : enable\n"
         "#pragma STDGL invariant(all)\n"
         "#pragma optimize(on)\n"
         "precision highp float;\n"
         "uniform lowp sampler2D u_texture;\n"
         "varying highp vec2 v_uv;\n"
         "void main() {\n"
         "    float w = fwidth(v_uv.x);\n"
         "    gl_FragColor = texture2D(u_texture, v_uv) * w;\n"
         "}\n"},
        // The advertised high fragment precision is visible to the preprocessor: a
        // macro defined under it and again with the same text is no redefinition.
        {"ES 2.0 precision chosen by GL_FRAGMENT_PRECISION_HIGH", GL_FRAGMENT_SHADER, false,
         "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
         "#define HIGHP_OR_DEFAULT highp\n"
         "#else\n"
         "#define HIGHP_OR_DEFAULT mediump\n"
         "#endif\n"
         "precision HIGHP_OR_DEFAULT float;\n"
         "void main() {\n"
         "#define HIGHP_OR_DEFAULT highp\n"
         "    gl_FragColor = vec4(1.0);\n"
         "}\n"},
        {"ES 2.0 point sprite", GL_FRAGMENT_SHADER, false,
         "precision mediump float;\n"
         "void main() { gl_FragColor = vec4(gl_PointCoord, 0.0, 1.0); }\n"},
        {"ES 2.0 external texture", GL_FRAGMENT_SHADER, false,
         "#extension GL_OES_EGL_image_external : require\n"
         "precision mediump float;\n"
         "uniform samplerExternalOES u_video;\n"
         "varying vec2 v_uv;\n"
         "void main() { gl_FragColor = texture2D(u_video, v_uv); }\n"},
        {"ES 2.0 vertex with limits", GL_VERTEX_SHADER, false,
         "uniform highp vec4 u_values[gl_MaxVertexUniformVectors - 4];\n"
         "attribute vec4 a_position;\n"
         "void main() { gl_Position = a_position + u_values[0]; gl_PointSize = 4.0; }\n"},
        {"ES 3.00 on a 3.3 host", GL_FRAGMENT_SHADER, false,
         "#version 300 es\n"
         "precision highp float;\n"
         "precision highp int;\n"
         "uniform highp sampler2DArray u_layers;\n"
         "in vec3 v_uvw;\n"
         "flat in int v_index;\n"
         "layout (location = 0) out vec4 color;\n"
         "layout (location = 1) out uvec4 ids;\n"
         "void main() {\n"
         "    color = texture(u_layers, v_uvw);\n"
         "    ids = uvec4(v_index);\n"
         "}\n"},
        {"ES 3.00 fragment on a 4.3 host", GL_FRAGMENT_SHADER, true,
         "#version 300 es\n"
         "precision mediump float;\n"
         "in vec2 v_uv;\n"
         "out vec4 color;\n"
         "void main() { color = vec4(mix(0.0, 1.0, v_uv.x), v_uv.y, 0.0, 1.0); }\n"},
        {"ES 3.00 invariant output", GL_VERTEX_SHADER, true,
         "#version 300 es\n"
         "in vec4 a_position;\n"
         "invariant out vec4 v_color;\n"
         "void main() { v_color = a_position; gl_Position = a_position; }\n"},
        {"ES 3.10 integer mix", GL_FRAGMENT_SHADER, true,
         "#version 310 es\n"
         "#extension GL_EXT_shader_integer_mix : require\n"
         "precision mediump float;\n"
         "flat in ivec2 v_a;\n"
         "layout(location = 0) out vec4 color;\n"
         "void main() {\n"
         "    ivec2 m = mix(v_a, ivec2(1), bvec2(true, false));\n"
         "#ifdef GL_EXT_shader_integer_mix\n"
         "    color = vec4(m, 0, 1);\n"
         "#endif\n"
         "}\n"},
        {"ES 3.10 compute", GL_COMPUTE_SHADER, true,
         "#version 310 es\n"
         "layout(local_size_x = 4) in;\n"
         "layout(std430, binding = 0) buffer Data { highp uint values[]; } data;\n"
         "void main() { data.values[gl_GlobalInvocationID.x] *= 2u; }\n"},
    };
    // Cases that need 4.3 are skipped on older hosts; each case sets hostSupportsGL43 to its own
    // flag, so the 3.3 cases take that path even on a 4.3 host.
    const bool gl43 = hostHasGL43();
    for (const auto &c : cases) {
        if (c.gl43 && !gl43) continue;
        hostSupportsGL43 = c.gl43;
        const GLuint shader = sourcedShader(c.type, c.text);
        const std::string printed = compile(shader);
        // The printed output goes into the failure message, so a host rejection shows its log.
        EXPECT_EQ(shaderInt(shader, GL_COMPILE_STATUS), 1) << c.what << "\n" << printed;
        // The application's exact text comes back, not the translation.
        EXPECT_EQ(sourceOf(shader), c.text) << c.what;
        EXPECT_EQ(glGetError(), GL_NO_ERROR) << c.what;
        glDeleteShader(shader);
    }
}

// ---- Drawing with translated shaders ----

struct DrawCase {
    const char *name;
    const char *vertex;
    const char *fragment;
    // Whether the case needs a 4.3 host; it also sets hostSupportsGL43 for the draw.
    bool gl43;
    // The colour expected at texture coordinate (u, v), in 0..255.
    std::function<std::array<double, 3>(double u, double v)> expected;
};

// Lets gtest print a parameter by its name.
void PrintTo(const DrawCase &c, std::ostream *out) {
    *out << c.name;
}

class TranslatedShadersDraw : public ShaderObjects, public testing::WithParamInterface<DrawCase> {};

TEST_P(TranslatedShadersDraw, ExpectedPixels) {
    const DrawCase &c = GetParam();
    // Skipped cases still report as skipped rather than passing silently.
    if (c.gl43 && !hostHasGL43()) GTEST_SKIP() << "the host lacks OpenGL 4.3";
    hostSupportsGL43 = c.gl43;
    const GLuint vertex = sourcedShader(GL_VERTEX_SHADER, c.vertex);
    const GLuint fragment = sourcedShader(GL_FRAGMENT_SHADER, c.fragment);
    for (GLuint shader : {vertex, fragment}) {
        const std::string printed = compile(shader);
        ASSERT_EQ(shaderInt(shader, GL_COMPILE_STATUS), 1) << printed;
        // A successful compile leaves no log.
        EXPECT_EQ(shaderInt(shader, GL_INFO_LOG_LENGTH), 0);
    }
    // The application's text comes back byte for byte, not the translation.
    EXPECT_EQ(sourceOf(vertex), c.vertex);
    EXPECT_EQ(sourceOf(fragment), c.fragment);

    // Linking happens on the host with the same names, which shows that the ES shader names are
    // host shader names holding the translated code.
    const GLuint program = host.glCreateProgram();
    host.glAttachShader(program, vertex);
    host.glAttachShader(program, fragment);
    // Binds a_position to 0 before linking, which es2Vertex needs because it declares no location;
    // es3Vertex already asks for 0.
    host.glBindAttribLocation(program, 0, "a_position");
    host.glLinkProgram(program);
    GLint linked = GL_FALSE;
    host.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    char log[1024] = {};
    // The link log is read only to show in the failure message.
    host.glGetProgramInfoLog(program, sizeof log, nullptr, log);
    ASSERT_EQ(linked, GL_TRUE) << log;

    constexpr int width = 160, height = 120;
    // Two triangles as a strip cover the whole viewport, so v_uv runs 0..1 across it.
    const GLfloat quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    host.glViewport(0, 0, width, height);
    host.glClearColor(0, 0, 0, 0);
    host.glClear(GL_COLOR_BUFFER_BIT);
    host.glUseProgram(program);
    // With no buffer bound, the attribute pointer refers to quad rather than to an offset in a
    // buffer.
    host.glBindBuffer(GL_ARRAY_BUFFER, 0);
    host.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
    host.glEnableVertexAttribArray(0);
    host.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    host.glDisableVertexAttribArray(0);
    host.glUseProgram(0);

    // Each sample is at a pixel centre, so u = (x + 0.5) / 160 and v = (y + 0.5) / 120. For (80,
    // 60) with es2Colour: u ≈ 0.5031, v ≈ 0.5042, giving about (128.3, 128.6, 63.75); the
    // tolerance of 2 covers rounding.
    for (auto [x, y] : {std::pair{5, 7}, std::pair{80, 60}, std::pair{150, 110}}) {
        unsigned char pixel[4] = {};
        host.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        const auto rgb = c.expected((x + 0.5) / width, (y + 0.5) / height);
        // Only red, green and blue are compared; alpha is not checked.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(pixel[i], rgb[i], 2.0) << "pixel " << x << "," << y << " channel " << i;
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    host.glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}

// Mirrors es2Fragment: (u, v, 0.25) on a 0..255 scale.
std::array<double, 3> es2Colour(double u, double v) {
    return {u * 255, v * 255, 0.25 * 255};
}
// Mirrors es3Fragment: (1 - u, v, 0.75) on a 0..255 scale.
std::array<double, 3> es3Colour(double u, double v) {
    return {(1 - u) * 255, v * 255, 0.75 * 255};
}

// Each shader pair runs once on the 3.3 path and once on the 4.3 path. The lambda names each
// instance after its DrawCase, e.g. Pairs/TranslatedShadersDraw.ExpectedPixels/Es2OnGL33.
INSTANTIATE_TEST_SUITE_P(
    Pairs, TranslatedShadersDraw,
    testing::Values(DrawCase{"Es2OnGL33", es2Vertex, es2Fragment, false, es2Colour},
                    DrawCase{"Es2OnGL43", es2Vertex, es2Fragment, true, es2Colour},
                    DrawCase{"Es3OnGL33", es3Vertex, es3Fragment, false, es3Colour},
                    DrawCase{"Es3OnGL43", es3Vertex, es3Fragment, true, es3Colour}),
    [](const testing::TestParamInfo<DrawCase> &info) { return std::string(info.param.name); });

} // namespace
