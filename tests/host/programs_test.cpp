// Program objects on the real host: the library's link verdict and log beside the host's
// link, program binaries behind the library's header, the ES program-interface rules,
// the magenta shader and the shader dump, and point sprites around point draws.
#include "../support/es_host_test.h"
#include "context.h"
#include "os.h"
#include "shader.h"
#include "state.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Writes gl_PointSize 64, so a point becomes a 64-pixel square only while the host honours the
// shader's point size. a_position is fed from attribute 0, which programOf binds before linking.
constexpr const char *vertexSource = "attribute vec2 a_position;\n"
                                     "void main() {\n"
                                     "    gl_PointSize = 64.0;\n"
                                     "    gl_Position = vec4(a_position, 0.0, 1.0);\n"
                                     "}\n";
// A solid green fragment shader, checked at the window's middle pixel (80, 60) after a full-window
// draw.
constexpr const char *greenSource = "precision mediump float;\n"
                                    "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n";
// Red follows gl_PointCoord.x, so red rises from left to right across a sprite. Reading
// gl_PointCoord is what the tests expect to set usesPointCoord in the program's record.
constexpr const char *pointCoordSource =
    "precision mediump float;\n"
    "void main() { gl_FragColor = vec4(gl_PointCoord, 0.0, 1.0); }\n";
// The library's own log for a program without one vertex and one fragment shader. Tests compare it
// whole, and the info-log cutting test uses its length.
constexpr const char *twoShadersMessage = "Shader link failed -- Valid link requires two shaders "
                                          "(Exactly 1 vertex shader and exactly 1 pixel shader)";

// A full-window strip is checked at (80, 60). A 64-pixel point at the origin covers x from 48 to
// 111 around that centre.
constexpr int width = 160, height = 120;

// Each test runs with the library's record set for recordKey current, and gets back the
// emulatorSettings it started with, so a test may change any setting.
class Programs : public testsupport::EsHostTest {
  protected:
    void SetUp() override {
        EsHostTest::SetUp();
        // Records are kept per key. RecordsBelongToTheirContext switches to another key to show
        // that a program's record does not follow it.
        makeCurrentRecord(&recordKey);
        // Copied here and written back in TearDown, undoing changes such as useEsCompiler,
        // dumpShaders or magentaShaderNumber.
        savedSettings = emulatorSettings;
    }
    void TearDown() override { emulatorSettings = savedSettings; }

    // A shader compiled through the library, its "ERROR:" lines kept out of the output.
    static GLuint compiledShader(GLenum type, const char *text) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &text, nullptr);
        // Each capture must be ended by GetCapturedStdout. Its result is dropped, so the
        // compiler's lines never reach the test output.
        testing::internal::CaptureStdout();
        glCompileShader(shader);
        testing::internal::GetCapturedStdout();
        return shader;
    }
    // The attribute is bound before glLinkProgram because a binding only takes effect at link.
    // draw then feeds positions through attribute 0.
    static GLuint programOf(std::initializer_list<GLuint> shaders) {
        const GLuint program = glCreateProgram();
        for (GLuint shader : shaders) glAttachShader(program, shader);
        glBindAttribLocation(program, 0, "a_position");
        glLinkProgram(program);
        return program;
    }
    static GLint programInt(GLuint program, GLenum pname) {
        // -7 means nothing was written. Tests of refused queries expect to read it back unchanged.
        GLint value = -7;
        glGetProgramiv(program, pname, &value);
        return value;
    }
    // Asks the host directly, bypassing the library, so its answer is the reference the library's
    // pass-through answers are compared with.
    static GLint hostProgramInt(GLuint program, GLenum pname) {
        GLint value = -7;
        host.glGetProgramiv(program, pname, &value);
        return value;
    }
    static std::string infoLogOf(GLuint program) {
        // The text is built from the reported length, not from a terminator. If the call leaves
        // length at -1, max(-1, 0) gives an empty string, which RecordsBelongToTheirContext relies
        // on.
        std::vector<char> text(4096, '#');
        GLsizei length = -1;
        glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), &length, text.data());
        return std::string(text.data(), static_cast<std::size_t>(std::max(length, 0)));
    }
    static std::string sourceOf(GLuint shader) {
        // Same shape as infoLogOf: only the reported number of characters is kept, and an
        // unwritten length gives "".
        std::vector<char> text(4096, '#');
        GLsizei length = -1;
        glGetShaderSource(shader, static_cast<GLsizei>(text.size()), &length, text.data());
        return std::string(text.data(), static_cast<std::size_t>(std::max(length, 0)));
    }
    // Clears the window, then draws with `program`: a full-window strip, or one point in
    // the middle; with `bracket`, between beginPointDraw and endPointDraw, as draws do.
    static void draw(GLuint program, GLenum mode, bool bracket = false) {
        // Four corners drawn as a triangle strip cover the whole window. The single point sits at
        // the origin, the window's centre.
        static const GLfloat quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        static const GLfloat middle[] = {0, 0};
        host.glViewport(0, 0, width, height);
        host.glClearColor(0, 0, 0, 0);
        host.glClear(GL_COLOR_BUFFER_BIT);
        host.glUseProgram(program);
        // With no array buffer bound, the pointer below is read as client memory.
        host.glBindBuffer(GL_ARRAY_BUFFER, 0);
        host.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, mode == GL_POINTS ? middle : quad);
        host.glEnableVertexAttribArray(0);
        // The bracket is what switches the host's point state for point draws (see
        // PointSpritesAroundPointDraws). Without it the shader's point size is ignored.
        if (bracket) beginPointDraw(mode);
        host.glDrawArrays(mode, 0, mode == GL_POINTS ? 1 : 4);
        if (bracket) endPointDraw(mode);
        host.glDisableVertexAttribArray(0);
    }
    // Red, green and blue of a window pixel (the window may have no alpha).
    static std::array<int, 3> pixel(int x, int y) {
        // GL_RGBA is always read, so a window without alpha still fills all four bytes. Only red,
        // green and blue are compared.
        unsigned char rgba[4] = {};
        host.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }
    static void deleteAll(std::initializer_list<GLuint> programs,
                          std::initializer_list<GLuint> shaders) {
        // Unbinding on the host first keeps a program deleted here from staying current there and
        // outliving the test.
        host.glUseProgram(0);
        for (GLuint program : programs) glDeleteProgram(program);
        for (GLuint shader : shaders) glDeleteShader(shader);
    }

    // Only its address is passed to makeCurrentRecord. Its value is never read.
    static inline int recordKey = 0;
    EmulatorSettings savedSettings;
};

// ---- Records and link ----

TEST_F(Programs, LinkVerdictBesideTheHostLink) {
    const GLuint vertex = compiledShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compiledShader(GL_FRAGMENT_SHADER, greenSource);
    // Reads a varying the vertex shader never writes: the host refuses the link.
    const GLuint unmatched = compiledShader(
        GL_FRAGMENT_SHADER,
        "precision mediump float;\nvarying vec4 v_missing;\nvoid main() { gl_FragColor = "
        "v_missing; }\n");
    // The library's compile accepts the fragment shader with the unwritten varying. So the third
    // case's refusal comes from the host link alone, not from compilation.
    ASSERT_EQ(getShaderRecord(unmatched).compileStatus, 1);
    // hostLinked is what glGetProgramiv reports, which is the host's verdict. linkStatus is the
    // library's record. They differ in the vertex-only case, where the host links but the library
    // refuses with its own message.
    const struct {
        const char *what;
        std::vector<GLuint> shaders;
        GLint hostLinked;
        GLint linkStatus;
        const char *log; // null: the host's own, non-empty log
    } cases[] = {
        {"vertex and fragment", {vertex, fragment}, GL_TRUE, 1, ""},
        {"vertex only", {vertex}, GL_TRUE, 0, twoShadersMessage},
        {"host refuses", {vertex, unmatched}, GL_FALSE, 0, nullptr},
    };
    for (const auto &c : cases) {
        const GLuint program = glCreateProgram();
        for (GLuint shader : c.shaders) glAttachShader(program, shader);
        // logged returns what the call printed. A link prints nothing even when it fails, because
        // failures go to the info log.
        EXPECT_EQ(logged([&] { glLinkProgram(program); }), "") << c.what;
        EXPECT_EQ(glGetError(), GL_NO_ERROR) << c.what;
        // The host's verdict shows through glGetProgramiv, the library's in the record and log.
        EXPECT_EQ(programInt(program, GL_LINK_STATUS), c.hostLinked) << c.what;
        EXPECT_EQ(getProgramRecord(program).linkStatus, c.linkStatus) << c.what;
        const std::string log = infoLogOf(program);
        // When the library has no message of its own, its log must be the host's log, character
        // for character.
        if (c.log) {
            EXPECT_EQ(log, c.log) << c.what;
        } else {
            EXPECT_FALSE(log.empty()) << c.what;
            char hostLog[1024] = {};
            host.glGetProgramInfoLog(program, sizeof hostLog, nullptr, hostLog);
            EXPECT_EQ(log, hostLog) << c.what;
        }
        // Deleting the program also drops its record, which then reads back with name 0.
        glDeleteProgram(program);
        EXPECT_EQ(getProgramRecord(program).name, 0u) << "removed with its program";
    }
    deleteAll({}, {vertex, fragment, unmatched});
}

TEST_F(Programs, StatisticsFollowTheCompilerSetting) {
    const GLuint vertex = compiledShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compiledShader(GL_FRAGMENT_SHADER, greenSource);
    // Every nonzero useEsCompiler, here 1 and 7, gives the statistics {32, 32, 32}, while 0 gives
    // {9, 4, 0}. The setting is read at link time, since both shaders were compiled once, before
    // the loop.
    const struct {
        int useEsCompiler;
        std::array<std::int32_t, 3> stats;
    } cases[] = {{1, {32, 32, 32}}, {7, {32, 32, 32}}, {0, {9, 4, 0}}};
    for (const auto &c : cases) {
        emulatorSettings.useEsCompiler = c.useEsCompiler;
        const GLuint program = programOf({vertex, fragment});
        const ProgramRecord &record = getProgramRecord(program);
        EXPECT_EQ(
            (std::array{record.programStats[0], record.programStats[1], record.programStats[2]}),
            c.stats)
            << c.useEsCompiler;
        glDeleteProgram(program);
    }
    // A refused link records no statistics.
    const GLuint single = programOf({vertex});
    EXPECT_EQ(getProgramRecord(single).programStats[0], 0);
    deleteAll({single}, {vertex, fragment});
}

TEST_F(Programs, AtMostSixteenActiveAttributes) {
    // ES 3.00 vertex shaders with 16 generic inputs; gl_VertexID adds a 17th active input
    // that takes no generic slot, so the host still links.
    auto shaderWith = [](bool vertexId) {
        std::string text = "#version 300 es\n";
        std::string sum = "vec4(0.0)";
        for (int i = 0; i < 16; ++i) {
            text += "in vec4 a" + std::to_string(i) + ";\n";
            sum += " + a" + std::to_string(i);
        }
        if (vertexId) sum += " + vec4(float(gl_VertexID))";
        return text + "void main() { gl_Position = " + sum + "; }\n";
    };
    const GLuint fragment = compiledShader(GL_FRAGMENT_SHADER, greenSource);
    for (bool vertexId : {false, true}) {
        const std::string text = shaderWith(vertexId);
        const GLuint vertex = compiledShader(GL_VERTEX_SHADER, text.c_str());
        const GLuint program = programOf({vertex, fragment});
        ASSERT_EQ(hostProgramInt(program, GL_LINK_STATUS), GL_TRUE);
        const GLint active = hostProgramInt(program, GL_ACTIVE_ATTRIBUTES);
        // Some hosts leave gl_VertexID out of GL_ACTIVE_ATTRIBUTES. The 17-input case cannot be
        // reached there, so the test is skipped.
        if (vertexId && active == 16) GTEST_SKIP() << "the host does not list gl_VertexID";
        ASSERT_EQ(active, vertexId ? 17 : 16);
        // The library counts the host's active attributes: 16 links, 17 fails with this exact log
        // and a record link status of 0, even though the host itself linked.
        EXPECT_EQ(infoLogOf(program), vertexId ? "Exceeded the MAX_VERTEX_ATTRIBS, (8)" : "");
        EXPECT_EQ(getProgramRecord(program).linkStatus, vertexId ? 0 : 1);
        EXPECT_EQ(glGetError(), GL_NO_ERROR);
        deleteAll({program}, {vertex});
    }
    deleteAll({}, {fragment});
}

TEST_F(Programs, WrongObjectErrors) {
    const GLuint shader = compiledShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint program = glCreateProgram();
    // A name never created in this test. Using it where an object is expected gives
    // GL_INVALID_VALUE, while an object of the wrong kind gives GL_INVALID_OPERATION.
    constexpr GLuint unknown = 0xBAD;
    // Sentinels checked after the loop: no refused call may write a name, size or type.
    GLchar name[16] = "untouched";
    GLint size = -7;
    GLenum type = 0;
    const struct {
        const char *what;
        const char *entryPoint;
        std::function<void()> call;
        GLenum error;
    } cases[] = {
        {"attach to a shader", "glAttachShader", [&] { glAttachShader(shader, shader); },
         GL_INVALID_OPERATION},
        {"attach a program", "glAttachShader", [&] { glAttachShader(program, program); },
         GL_INVALID_OPERATION},
        {"attach an unknown name", "glAttachShader", [&] { glAttachShader(program, unknown); },
         GL_INVALID_VALUE},
        {"attach to an unknown name", "glAttachShader", [&] { glAttachShader(unknown, shader); },
         GL_INVALID_VALUE},
        {"link a shader", "glLinkProgram", [&] { glLinkProgram(shader); }, GL_INVALID_OPERATION},
        {"link an unknown name", "glLinkProgram", [&] { glLinkProgram(unknown); },
         GL_INVALID_VALUE},
        {"query a shader", "glGetProgramiv", [&] { glGetProgramiv(shader, GL_LINK_STATUS, &size); },
         GL_INVALID_OPERATION},
        {"log of an unknown name", "glGetProgramInfoLog",
         [&] { glGetProgramInfoLog(unknown, sizeof name, nullptr, name); }, GL_INVALID_VALUE},
        {"attribute of a shader", "glGetActiveAttrib",
         [&] { glGetActiveAttrib(shader, 0, sizeof name, nullptr, &size, &type, name); },
         GL_INVALID_OPERATION},
        {"attribute index 16", "glGetActiveAttrib",
         [&] { glGetActiveAttrib(program, 16, sizeof name, nullptr, &size, &type, name); },
         GL_INVALID_VALUE},
    };
    for (const auto &c : cases) {
        // Each refusal prints exactly one error line naming the error and the entry point, and
        // leaves that error for glGetError.
        EXPECT_EQ(logged(c.call), errorLine(esErrorName(c.error), c.entryPoint)) << c.what;
        EXPECT_EQ(glGetError(), c.error) << c.what;
    }
    EXPECT_STREQ(name, "untouched");
    EXPECT_EQ(size, -7);
    GLsizei attached = -1;
    // Asked of the host: none of the refused attaches reached the program, so nothing is attached.
    host.glGetAttachedShaders(program, 0, &attached, nullptr);
    EXPECT_EQ(attached, 0);
    deleteAll({program}, {shader});
}

TEST_F(Programs, GetProgramivAcceptsTheEsQueriesOnly) {
    const GLuint vertex = compiledShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compiledShader(GL_FRAGMENT_SHADER, greenSource);
    const GLuint program = programOf({vertex, fragment});
    // Each of these four pnames is refused by the library with GL_INVALID_ENUM before the host is
    // asked, so value keeps -7 and one error line is printed.
    for (GLenum pname : {GLenum(GL_ACTIVE_UNIFORM_BLOCK_MAX_NAME_LENGTH), GLenum(0x8916),
                         GLenum(GL_PROGRAM_BINARY_RETRIEVABLE_HINT), GLenum(0x12345)}) {
        EXPECT_EQ(logged([&] { EXPECT_EQ(programInt(program, pname), -7); }),
                  errorLine("GL_INVALID_ENUM", "glGetProgramiv"))
            << pname;
        EXPECT_EQ(glGetError(), GL_INVALID_ENUM) << pname;
    }
    // These queries pass straight through and must match the host's own answers.
    for (GLenum pname : {GL_LINK_STATUS, GL_ATTACHED_SHADERS, GL_ACTIVE_ATTRIBUTES,
                         GL_INFO_LOG_LENGTH, GL_ACTIVE_UNIFORMS, GL_DELETE_STATUS})
        EXPECT_EQ(programInt(program, pname), hostProgramInt(program, pname)) << pname;
    // The library reports the host's binary length plus 13 for the header it puts in front (see
    // HeaderRoundTripsIntoANewProgramThatDraws).
    EXPECT_EQ(programInt(program, GL_PROGRAM_BINARY_LENGTH),
              hostProgramInt(program, GL_PROGRAM_BINARY_LENGTH) + 13);
    for (GLenum pname : {GL_LINK_STATUS, GL_PROGRAM_BINARY_LENGTH})
        glGetProgramiv(program, pname, nullptr); // nowhere to write: no answer, no crash
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    deleteAll({program}, {vertex, fragment});
}

TEST_F(Programs, InfoLogIsCutToTheCallersBuffer) {
    const GLuint vertex = compiledShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint program = programOf({vertex});
    const std::string log = twoShadersMessage;
    const struct {
        GLsizei bufSize;
        GLsizei written;
    } cases[] = {{0, 0}, {1, 0}, {6, 5}, {GLsizei(log.size() + 1), GLsizei(log.size())}};
    for (const auto &c : cases) {
        std::vector<char> buffer(log.size() + 8, '#');
        GLsizei length = -1;
        glGetProgramInfoLog(program, c.bufSize, &length, buffer.data());
        EXPECT_EQ(length, c.written) << c.bufSize;
        std::string expected(buffer.size(), '#');
        // Only the first written+1 bytes may change: the cut log, then its terminator, with the
        // rest left '#'. For bufSize 0 nothing is replaced and the whole buffer stays '#'.
        if (c.bufSize > 0) expected.replace(0, c.written + 1, log.substr(0, c.written) + '\0');
        EXPECT_EQ(std::string(buffer.begin(), buffer.end()), expected) << c.bufSize;
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    deleteAll({program}, {vertex});
}

TEST_F(Programs, BuiltInAttributeNamesAreIgnored) {
    const GLuint vertex = compiledShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compiledShader(GL_FRAGMENT_SHADER, greenSource);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Bound to 5 here so that the later query shows whether the gl_ binding below disturbed it.
    glBindAttribLocation(program, 5, "a_position");
    // A name starting with gl_ is dropped without any output or error.
    EXPECT_EQ(logged([&] { glBindAttribLocation(program, 0, "gl_Vertex"); }), "");
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    glLinkProgram(program);
    // a_position keeps location 5 after the link, so the ignored built-in binding had no effect on
    // it.
    EXPECT_EQ(glGetAttribLocation(program, "a_position"), 5);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    deleteAll({program}, {vertex, fragment});
}

TEST_F(Programs, RecordsBelongToTheirContext) {
    const GLuint vertex = compiledShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint program = programOf({vertex});
    // Static, so its address stays valid as a record key for as long as the test needs it.
    static int otherKey = 0;
    makeCurrentRecord(&otherKey); // same host context: the host program is still there
    // Under the other key there is no record for this program, so its log reads as empty even
    // though the host program exists.
    EXPECT_EQ(infoLogOf(program), "");
    // The host relinks, but the library has no record here to keep its verdict in.
    glLinkProgram(program); // no record here: the verdict is lost
    makeCurrentRecord(&recordKey);
    // Back under the first key, the record still holds the log from the original failed link.
    EXPECT_EQ(infoLogOf(program), twoShadersMessage);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    deleteAll({program}, {vertex});
}

// ---- Program binaries ----

class ProgramBinaries : public Programs {
  protected:
    void SetUp() override {
        Programs::SetUp();
        // Programs with no binary format offered by the host cannot be tested at all, so the whole
        // fixture skips.
        GLint formats = 0;
        host.glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        if (formats == 0) GTEST_SKIP() << "the host offers no program binary format";
    }
};

TEST_F(ProgramBinaries, HeaderRoundTripsIntoANewProgramThatDraws) {
    // With the ES compiler off, the statistics are {9, 4, 0}, which the header checked below
    // carries.
    emulatorSettings.useEsCompiler = 0;
    const GLuint vertex = compiledShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compiledShader(GL_FRAGMENT_SHADER, pointCoordSource);
    const GLuint program = programOf({vertex, fragment});
    const GLint size = programInt(program, GL_PROGRAM_BINARY_LENGTH);
    // More than 13 bytes means the library's header plus at least some host data.
    ASSERT_GT(size, 13);

    // One byte short: refused, nothing written.
    std::vector<unsigned char> binary(static_cast<std::size_t>(size), 0xEE);
    GLsizei length = -1;
    GLenum format = 0;
    // One byte short of the reported size is refused as a whole: no header, no host data, and
    // length stays -1.
    EXPECT_EQ(
        logged([&] { glGetProgramBinary(program, size - 1, &length, &format, binary.data()); }),
        errorLine("GL_INVALID_OPERATION", "glGetProgramBinary"));
    EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
    EXPECT_EQ(length, -1);
    EXPECT_EQ(binary, std::vector<unsigned char>(binary.size(), 0xEE));

    // Exactly the reported size: the header, then the host's binary.
    glGetProgramBinary(program, size, &length, &format, binary.data());
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    EXPECT_EQ(length, size);
    // Three little-endian 32-bit statistics, 9, 4 and 0, then one byte for usesPointCoord. That
    // byte is 1 because the fragment shader reads gl_PointCoord.
    const unsigned char header[13] = {9, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(std::vector<unsigned char>(binary.begin(), binary.begin() + 13),
              std::vector<unsigned char>(std::begin(header), std::end(header)));

    // Into a fresh program: linked, with the header's statistics and point-coordinate need.
    const GLuint reloaded = glCreateProgram();
    // The first 13 bytes fill the new program's record, and the rest goes to the host as a binary
    // of the reported format.
    glProgramBinary(reloaded, format, binary.data(), length);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    EXPECT_EQ(programInt(reloaded, GL_LINK_STATUS), GL_TRUE);
    const ProgramRecord &record = getProgramRecord(reloaded);
    EXPECT_EQ(record.linkStatus, 1);
    EXPECT_EQ((std::array{record.programStats[0], record.programStats[1], record.programStats[2]}),
              (std::array<std::int32_t, 3>{9, 4, 0}));
    EXPECT_TRUE(record.usesPointCoord);
    draw(reloaded, GL_POINTS, true);
    // At x 109 the point coordinate is about (109.5 - 48) / 64 ≈ 0.96, so red is about 245. That
    // only happens if the reload brought back the point-coordinate need and the bracket switched
    // sprites on.
    EXPECT_GT(pixel(109, 60)[0], 200) << "the reloaded program draws sprites";

    // A changed header travels too.
    binary[0] = 0x78;
    binary[1] = 0x56;
    binary[2] = 0x34;
    binary[3] = 0x12;
    binary[12] = 0;
    glProgramBinary(reloaded, format, binary.data(), length);
    // record is the reference taken before the second load, read again to see the new header's
    // values.
    EXPECT_EQ(record.programStats[0], 0x12345678);
    EXPECT_FALSE(record.usesPointCoord);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    deleteAll({program, reloaded}, {vertex, fragment});
}

TEST_F(ProgramBinaries, DataShorterThanTheHeaderIsRefused) {
    const GLuint vertex = compiledShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compiledShader(GL_FRAGMENT_SHADER, pointCoordSource);
    const GLuint program = programOf({vertex, fragment});
    // Every one of these lengths is shorter than the 13-byte header, so each is refused with
    // GL_INVALID_VALUE before anything is read.
    for (GLsizei length : {-1, 0, 1, 12}) {
        // Exactly as long as the call says, so that any read beyond it is caught.
        std::vector<unsigned char> data(static_cast<std::size_t>(std::max(length, 1)), 0x41);
        EXPECT_EQ(logged([&] { glProgramBinary(program, 0, data.data(), length); }),
                  errorLine("GL_INVALID_VALUE", "glProgramBinary"))
            << length;
        EXPECT_EQ(glGetError(), GL_INVALID_VALUE) << length;
    }
    // A null pointer is refused too, even with a length longer than the header.
    glProgramBinary(program, 0, nullptr, 64);
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
    // The program is left as it was.
    EXPECT_EQ(hostProgramInt(program, GL_LINK_STATUS), GL_TRUE);
    EXPECT_EQ(getProgramRecord(program).linkStatus, 1);
    // The statistics from the earlier link are unchanged, as is the point-coordinate need.
    EXPECT_EQ(getProgramRecord(program).programStats[0], 32);
    EXPECT_TRUE(getProgramRecord(program).usesPointCoord);
    deleteAll({program}, {vertex, fragment});
}

TEST_F(ProgramBinaries, HostErrorsAreReportedUnderTheEntryPoint) {
    const GLuint vertex = compiledShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint unlinked = glCreateProgram();
    const GLuint linked = programOf({vertex});
    std::vector<unsigned char> buffer(4096, 0xEE);
    GLsizei length = -1;
    GLenum format = 0;
    const struct {
        const char *what;
        GLuint program;
        void *binary;
        GLenum error;
        // Only the never-linked case reaches the host's binary call, so only there may length be
        // written.
        bool hostBinaryCall; // the host may set `length` then
    } cases[] = {
        {"unknown name", 0xBAD, buffer.data(), GL_INVALID_VALUE, false},
        {"shader name", vertex, buffer.data(), GL_INVALID_OPERATION, false},
        {"never linked", unlinked, buffer.data(), GL_INVALID_OPERATION, true},
        {"no buffer", linked, nullptr, GL_INVALID_VALUE, false},
    };
    for (const auto &c : cases) {
        length = -1;
        EXPECT_EQ(logged([&] {
                      glGetProgramBinary(c.program, GLsizei(buffer.size()), &length, &format,
                                         c.binary);
                  }),
                  errorLine(esErrorName(c.error), "glGetProgramBinary"))
            << c.what;
        EXPECT_EQ(glGetError(), c.error) << c.what;
        if (!c.hostBinaryCall) {
            EXPECT_EQ(length, -1) << c.what;
        }
        // In every refused case the header is never written, so the first byte keeps its filler.
        EXPECT_EQ(buffer[0], 0xEE) << c.what << ": no header written";
    }
    // A binary the host cannot load: no error, the program is not linked and says why.
    std::vector<unsigned char> garbage(64, 0x5A);
    // Loading filler bytes with format 0x1234 may raise GL_INVALID_ENUM on the host or nothing at
    // all. Either way the record must not say linked.
    glProgramBinary(unlinked, 0x1234, garbage.data(), GLsizei(garbage.size()));
    const GLenum error = glGetError();
    EXPECT_TRUE(error == GL_NO_ERROR || error == GL_INVALID_ENUM) << error;
    EXPECT_EQ(getProgramRecord(unlinked).linkStatus, 0);
    deleteAll({unlinked, linked}, {vertex});
}

TEST(ProgramBinaryHeader, LittleEndianLayout) {
    ProgramBinaryHeader header;
    // Traced: -2 is FE FF FF FF in two's complement, 0x01020304 is 04 03 02 01, and 32 is 20 00 00
    // 00, each low byte first. The flag is byte 12.
    header.programStats[0] = -2;
    header.programStats[1] = 0x01020304;
    header.programStats[2] = 32;
    header.usesPointCoord = true;
    unsigned char bytes[13] = {};
    writeProgramBinaryHeader(header, bytes);
    const unsigned char expected[13] = {0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1, 32, 0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(bytes, expected, 13), 0);
    const ProgramBinaryHeader back = readProgramBinaryHeader(bytes);
    EXPECT_EQ(back.programStats[0], -2);
    EXPECT_EQ(back.programStats[1], 0x01020304);
    EXPECT_EQ(back.programStats[2], 32);
    EXPECT_TRUE(back.usesPointCoord);
    // The reader treats any nonzero flag byte as set, not only 1.
    bytes[12] = 7; // any non-zero byte is a set flag
    EXPECT_TRUE(readProgramBinaryHeader(bytes).usesPointCoord);
}

// ---- Program-interface queries ----

constexpr const char *blockVertexSource = "#version 310 es\n"
                                          "layout(location = 3) in vec4 a_position;\n"
                                          "uniform Colours { vec4 first; vec4 second; };\n"
                                          "uniform vec4 u_tint[2];\n"
                                          "out vec4 v_colour;\n"
                                          "void main() {\n"
                                          "    v_colour = first + second + u_tint[1];\n"
                                          "    gl_Position = a_position;\n"
                                          "}\n";
// Reads v_colour from the vertex shader above, which also declares the block Colours with two
// members, the two-element array u_tint, and a_position at location 3.
constexpr const char *blockFragmentSource = "#version 310 es\n"
                                            "precision mediump float;\n"
                                            "in vec4 v_colour;\n"
                                            "layout(location = 0) out vec4 fragColour;\n"
                                            "void main() { fragColour = v_colour; }\n";

// Runs only on hosts of version 43 or above as hostVersionNumber reports it, and turns
// hostSupportsGL43 on for the library while the test runs.
class ProgramInterfaces : public Programs {
  protected:
    void SetUp() override {
        Programs::SetUp();
        if (hostVersionNumber(reinterpret_cast<const char *>(host.glGetString(GL_VERSION))) < 43)
            GTEST_SKIP() << "the host lacks OpenGL 4.3";
        // Switched back off in TearDown so tests outside this fixture see it false.
        hostSupportsGL43 = true;
        vertex = compiledShader(GL_VERTEX_SHADER, blockVertexSource);
        fragment = compiledShader(GL_FRAGMENT_SHADER, blockFragmentSource);
        program = programOf({vertex, fragment});
        // Every test here needs a linked program, and the info log is printed if the link fails.
        ASSERT_EQ(getProgramRecord(program).linkStatus, 1) << infoLogOf(program);
    }
    void TearDown() override {
        deleteAll({program}, {vertex, fragment});
        hostSupportsGL43 = false;
        Programs::TearDown();
    }
    GLuint vertex = 0, fragment = 0, program = 0;
};

TEST_F(ProgramInterfaces, DesktopInterfacesAreRefused) {
    // Subroutines, a tessellation subroutine uniform, transform-feedback buffers, no
    // interface at all.
    for (GLenum programInterface :
         {GLenum(0x92E8), GLenum(0x92EF), GLenum(0x8C8E), GLenum(0x1234)}) {
        // Sentinels checked after all five calls: none of the refused calls may write value,
        // length or name.
        GLint value = -7;
        GLchar name[8] = "keep";
        GLsizei length = -7;
        const GLenum property = GL_NAME_LENGTH;
        const struct {
            const char *entryPoint;
            std::function<void()> call;
        } calls[] = {
            {"glGetProgramInterfaceiv",
             [&] {
                 glGetProgramInterfaceiv(program, programInterface, GL_ACTIVE_RESOURCES, &value);
             }},
            {"glGetProgramResourceIndex",
             [&] { EXPECT_EQ(glGetProgramResourceIndex(program, programInterface, "first"), 0u); }},
            {"glGetProgramResourceName",
             [&] {
                 glGetProgramResourceName(program, programInterface, 0, sizeof name, &length, name);
             }},
            {"glGetProgramResourceLocation",
             [&] {
                 EXPECT_EQ(glGetProgramResourceLocation(program, programInterface, "u_tint"), -1);
             }},
            {"glGetProgramResourceiv",
             [&] {
                 glGetProgramResourceiv(program, programInterface, 0, 1, &property, 1, &length,
                                        &value);
             }},
        };
        // For each of the four interfaces, each of the five entry points prints one
        // GL_INVALID_ENUM line and leaves that error.
        for (const auto &c : calls) {
            EXPECT_EQ(logged(c.call), errorLine("GL_INVALID_ENUM", c.entryPoint))
                << c.entryPoint << " " << programInterface;
            EXPECT_EQ(glGetError(), GL_INVALID_ENUM) << c.entryPoint << " " << programInterface;
        }
        EXPECT_EQ(value, -7);
        EXPECT_EQ(length, -7);
        EXPECT_STREQ(name, "keep");
    }
}

TEST_F(ProgramInterfaces, InterfaceQueriesAndNames) {
    GLint value = -7;
    // Resource properties are no interface queries.
    glGetProgramInterfaceiv(program, GL_UNIFORM, GL_NAME_LENGTH, &value);
    EXPECT_EQ(glGetError(), GL_INVALID_ENUM);
    EXPECT_EQ(value, -7);
    // The block Colours has two members, first and second, so the largest member count is 2.
    glGetProgramInterfaceiv(program, GL_UNIFORM_BLOCK, GL_MAX_NUM_ACTIVE_VARIABLES, &value);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    EXPECT_EQ(value, 2);
    glGetProgramInterfaceiv(program, GL_PROGRAM_INPUT, GL_ACTIVE_RESOURCES, &value);
    // The only program input is a_position.
    EXPECT_EQ(value, 1);

    const GLuint index = glGetProgramResourceIndex(program, GL_UNIFORM, "u_tint[0]");
    EXPECT_NE(index, GL_INVALID_INDEX);
    GLchar name[32] = "keep";
    GLsizei length = -7;
    // A negative size is refused before the interface is looked at.
    glGetProgramResourceName(program, 0x1234, index, -1, &length, name);
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
    EXPECT_STREQ(name, "keep");
    glGetProgramResourceName(program, GL_UNIFORM, index, sizeof name, &length, name);
    EXPECT_STREQ(name, "u_tint[0]");
    // The reported length leaves out the terminator: "u_tint[0]" has 9 characters.
    EXPECT_EQ(length, 9);
    // The layout qualifier gives location 3, even though programOf bound a_position to 0.
    EXPECT_EQ(glGetProgramResourceLocation(program, GL_PROGRAM_INPUT, "a_position"), 3);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(ProgramInterfaces, BuiltInNamesHaveNoLocation) {
    // Answered without the host: even a name that is no program gives no error.
    for (GLenum programInterface : {GL_UNIFORM, GL_PROGRAM_INPUT, GL_PROGRAM_OUTPUT}) {
        for (GLuint name : {program, GLuint(0xBAD)}) {
            EXPECT_EQ(logged([&] {
                          EXPECT_EQ(
                              glGetProgramResourceLocation(name, programInterface, "gl_VertexID"),
                              -1);
                      }),
                      "")
                << programInterface;
            EXPECT_EQ(glGetError(), GL_NO_ERROR) << programInterface;
        }
    }
    // Other listed interfaces go to the host, which knows no locations there.
    EXPECT_EQ(glGetProgramResourceLocation(program, GL_UNIFORM_BLOCK, "gl_Colours"), -1);
    EXPECT_EQ(glGetError(), GL_INVALID_ENUM);
}

TEST_F(ProgramInterfaces, ResourcePropertiesOfEs) {
    const GLuint uniform = glGetProgramResourceIndex(program, GL_UNIFORM, "u_tint");
    // Per-patch, tessellation and geometry references, location index and component.
    for (GLenum refused : {GLenum(0x92E7), GLenum(0x9307), GLenum(0x9308), GLenum(0x9309),
                           GLenum(0x930F), GLenum(0x934A)}) {
        const GLenum props[] = {GL_TYPE, refused};
        GLint params[2] = {-7, -7};
        GLsizei length = -7;
        EXPECT_EQ(logged([&] {
                      glGetProgramResourceiv(program, GL_UNIFORM, uniform, 2, props, 2, &length,
                                             params);
                  }),
                  errorLine("GL_INVALID_ENUM", "glGetProgramResourceiv"))
            << refused;
        EXPECT_EQ(glGetError(), GL_INVALID_ENUM) << refused;
        EXPECT_EQ(params[0], -7) << "no host call";
        EXPECT_EQ(length, -7);
    }
    // Accepted properties answer as the host does.
    const GLenum props[] = {GL_NAME_LENGTH,
                            GL_TYPE,
                            GL_ARRAY_SIZE,
                            GL_LOCATION,
                            GL_REFERENCED_BY_VERTEX_SHADER,
                            GL_REFERENCED_BY_FRAGMENT_SHADER};
    GLint params[6] = {};
    GLint hostParams[6] = {};
    GLsizei length = -7;
    // The same query through the library and directly to the host must give the same six values.
    glGetProgramResourceiv(program, GL_UNIFORM, uniform, 6, props, 6, &length, params);
    host.glGetProgramResourceiv(program, GL_UNIFORM, uniform, 6, props, 6, nullptr, hostParams);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(std::vector<GLint>(params, params + 6),
              std::vector<GLint>(hostParams, hostParams + 6));
    // The name length includes the terminator: "u_tint[0]" has 9 characters, plus 1 makes 10.
    EXPECT_EQ(params[0], GLint(std::strlen("u_tint[0]") + 1));
    EXPECT_EQ(params[2], 2);

    // A count smaller than the properties: only what fits is written.
    GLint two[3] = {-7, -7, -7};
    glGetProgramResourceiv(program, GL_UNIFORM, uniform, 6, props, 2, &length, two);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(two[0], params[0]);
    EXPECT_EQ(two[2], -7);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(ProgramInterfaces, ValuesBesideActiveVariablesAreTheHosts) {
    // GL_ACTIVE_VARIABLES has one value per member; the values around it come back as
    // the host laid them out, whatever its layout.
    const GLuint block = glGetProgramResourceIndex(program, GL_UNIFORM_BLOCK, "Colours");
    // GL_ACTIVE_VARIABLES gives one value per member, 2 for Colours. The three other properties
    // add one each, so 5 of the 6 slots are filled, and their positions must match the host's.
    const GLenum props[] = {GL_ACTIVE_VARIABLES, GL_NAME_LENGTH, GL_BUFFER_BINDING, GL_NAME_LENGTH};
    GLint params[6] = {-7, -7, -7, -7, -7, -7};
    GLint hostParams[6] = {-7, -7, -7, -7, -7, -7};
    GLsizei length = -7, hostLength = -7;
    glGetProgramResourceiv(program, GL_UNIFORM_BLOCK, block, 4, props, 6, &length, params);
    host.glGetProgramResourceiv(program, GL_UNIFORM_BLOCK, block, 4, props, 6, &hostLength,
                                hostParams);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    EXPECT_EQ(length, hostLength);
    EXPECT_EQ(std::vector<GLint>(params, params + 6),
              std::vector<GLint>(hostParams, hostParams + 6));
}

// ---- Developer aids ----

TEST_F(Programs, MagentaShaderReplacesTheNamedProgramsFragmentShader) {
    const GLuint vertex = compiledShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compiledShader(GL_FRAGMENT_SHADER, greenSource);
    const GLuint other = glCreateProgram();
    const GLuint named = glCreateProgram();
    // Only the program with this name gets the magenta fragment shader, and only for shaders
    // attached to it after this is set.
    emulatorSettings.magentaShaderNumber = static_cast<int>(named);

    // Attached elsewhere first: untouched.
    glAttachShader(other, vertex);
    glAttachShader(other, fragment);
    glLinkProgram(other);
    EXPECT_EQ(sourceOf(fragment), greenSource);
    EXPECT_EQ(getShaderRecord(fragment).compileStatus, 1);
    draw(other, GL_TRIANGLE_STRIP);
    EXPECT_EQ(pixel(80, 60), (std::array{0, 255, 0}));

    // The vertex shader stays; the fragment shader's source is replaced and compiled on
    // the host only.
    glAttachShader(named, vertex);
    EXPECT_EQ(sourceOf(vertex), vertexSource);
    glAttachShader(named, fragment);
    EXPECT_EQ(sourceOf(fragment), " void main()\n   {\n      precision mediump float;\n"
                                  "      gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0);\n   }\n");
    // The replaced shader is compiled on the host only: the library's record says not compiled
    // while the host says compiled.
    EXPECT_EQ(getShaderRecord(fragment).compileStatus, 0);
    GLint hostCompiled = GL_FALSE;
    host.glGetShaderiv(fragment, GL_COMPILE_STATUS, &hostCompiled);
    EXPECT_EQ(hostCompiled, GL_TRUE);
    // Bound again because this program was never linked through programOf. The strip then draws
    // 255, 0, 255.
    glBindAttribLocation(named, 0, "a_position");
    glLinkProgram(named);
    EXPECT_EQ(getProgramRecord(named).linkStatus, 1);
    draw(named, GL_TRIANGLE_STRIP);
    EXPECT_EQ(pixel(80, 60), (std::array{255, 0, 255}));
    EXPECT_EQ(glGetError(), GL_NO_ERROR);

    // The default 0 names no program, not even the name 0.
    emulatorSettings.magentaShaderNumber = 0;
    const GLuint fresh = compiledShader(GL_FRAGMENT_SHADER, greenSource);
    glAttachShader(0, fresh);
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
    EXPECT_EQ(sourceOf(fresh), greenSource);
    deleteAll({other, named}, {vertex, fragment, fresh});
}

TEST(ShaderDumpFormat, OneRecord) {
    // The counter is 2^32 + 0x80000000: its high half prints as 1, and its low half prints as the
    // signed -2147483648. The name 0x1A prints as lower-case "1a" in all three places.
    const std::int64_t counter = (std::int64_t(1) << 32) | 0x80000000u;
    EXPECT_EQ(formatShaderDump(0x1A, counter, "void main() {}\n", "line 1\nline 2"),
              "shaderpair: shader1a_1_-2147483648\n"
              "vertexshader: vs1a\n"
              "void main() {}\n\n"
              "end\n"
              "pixelshader: ps1a\n"
              "line 1\nline 2\n"
              "end\n"
              "\n\n\n");
    // An empty source still gets its own line before "end". 255 prints as "ff", and a counter with
    // high half 0 prints its low half 2147483647.
    EXPECT_EQ(formatShaderDump(255, 0x7FFFFFFF, "", ""),
              "shaderpair: shaderff_0_2147483647\nvertexshader: vsff\n\nend\n"
              "pixelshader: psff\n\nend\n\n\n\n");
}

// Reads the file's bytes unchanged. A file that cannot be opened yields an empty string.
std::string readFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(Programs, ShaderDumpAppendsEveryLink) {
    // The counter in the name keeps runs apart, and the leftover file is removed so the dump holds
    // only this test's records.
    const std::string path = platform::tempFolder() + "programs_test_dump_" +
                             std::to_string(platform::counterNow()) + ".txt";
    std::remove(path.c_str());
    emulatorSettings.dumpShaders = 1;
    emulatorSettings.shaderDumpFileName = path;
    const GLuint vertex = compiledShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compiledShader(GL_FRAGMENT_SHADER, greenSource);
    const GLuint program = glCreateProgram();
    // The dump still lists the vertex shader first, because shaders are found by type, not by
    // attach order.
    glAttachShader(program, fragment); // attached first: found by its type, not its place
    glAttachShader(program, vertex);
    // The two counter readings bracket both links, so each record's counter must fall between
    // them.
    const std::int64_t before = platform::counterNow();
    glLinkProgram(program);
    glLinkProgram(program);
    const std::int64_t after = platform::counterNow();
    // The vertex-only link is dumped too, with an empty pixel shader, although the library refuses
    // it.
    const GLuint single = programOf({vertex});
    EXPECT_EQ(glGetError(), GL_NO_ERROR);

    const std::string text = readFile(path);
    std::remove(path.c_str());
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", program);
    const std::string pair = std::string("vertexshader: vs") + hex + "\n" + vertexSource +
                             "\nend\npixelshader: ps" + hex + "\n" + greenSource + "\nend\n\n\n\n";
    std::snprintf(hex, sizeof hex, "%x", single);
    const std::string lone = std::string("vertexshader: vs") + hex + "\n" + vertexSource +
                             "\nend\npixelshader: ps" + hex + "\n\nend\n\n\n\n";
    // Each record: its header line, then the body up to the next record.
    std::vector<std::string> bodies;
    std::vector<std::int64_t> counters;
    std::vector<GLuint> names;
    // Splits the dump into records, each starting with "shaderpair: ". The parse fails at the
    // first byte that is not a record start.
    for (std::size_t at = 0; at < text.size();) {
        ASSERT_EQ(text.compare(at, 12, "shaderpair: "), 0) << text.substr(at);
        const std::size_t lineEnd = text.find('\n', at);
        ASSERT_NE(lineEnd, std::string::npos);
        const std::string line = text.substr(at, lineEnd - at);
        unsigned name = 0;
        int high = 0, low = 0;
        // The name is hexadecimal. The counter is written as two signed decimal halves, high then
        // low.
        ASSERT_EQ(std::sscanf(line.c_str(), "shaderpair: shader%x_%d_%d", &name, &high, &low), 3)
            << line;
        char expected[96];
        // Printing the parsed values again must reproduce the line exactly, which rules out upper
        // case, padding or signs other than the minus.
        std::snprintf(expected, sizeof expected, "shaderpair: shader%x_%d_%d", name, high, low);
        EXPECT_EQ(line, expected) << "lower-case hexadecimal and plain decimals";
        names.push_back(name);
        // Rebuilds the 64-bit counter. The low half goes through uint32 so that a negative print
        // such as -2147483648 becomes 0x80000000 again.
        counters.push_back(static_cast<std::int64_t>((std::uint64_t(std::uint32_t(high)) << 32) |
                                                     std::uint32_t(low)));
        // A body runs to the next record start or, for the last record, to the end of the text.
        const std::size_t next = std::min(text.find("shaderpair: ", lineEnd), text.size());
        bodies.push_back(text.substr(lineEnd + 1, next - lineEnd - 1));
        at = next;
    }
    // One record for each link, in link order: the paired program twice, then the single one.
    EXPECT_EQ(names, (std::vector<GLuint>{program, program, single}));
    ASSERT_EQ(bodies.size(), 3u) << text;
    EXPECT_EQ(bodies[0], pair);
    EXPECT_EQ(bodies[1], pair);
    EXPECT_EQ(bodies[2], lone);
    EXPECT_GE(counters[0], before);
    EXPECT_LE(counters[0], counters[1]);
    EXPECT_LE(counters[1], after);

    // A file that cannot be opened: no dump, no error, and the link goes on.
    emulatorSettings.shaderDumpFileName = platform::tempFolder() + "no-such-folder/dump.txt";
    const GLuint again = programOf({vertex, fragment});
    EXPECT_EQ(getProgramRecord(again).linkStatus, 1);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    deleteAll({program, single, again}, {vertex, fragment});
}

// ---- Point sprites ----

using GetTexEnviv = void(GL_APIENTRY *)(GLenum, GLenum, GLint *);

GetTexEnviv hostGetTexEnviv() {
    // A GL 1.1 function: Windows' loader only finds it among the library's exports.
    static const auto function = [] {
        void *address = host.getProcAddress("glGetTexEnviv");
        if (!address)
            address =
                platform::findSymbol(platform::loadModule(wsi::hostGlLibraryName), "glGetTexEnviv");
        return reinterpret_cast<GetTexEnviv>(address);
    }();
    return function;
}

// A snapshot of the host's point state. The defaulted == lets EXPECT_EQ compare snapshots, and
// operator<< prints one when a comparison fails.
struct PointState {
    bool sprites;
    bool programPointSize;
    GLint coordReplaceUnit0;
    GLint coordReplaceUnit1;
    GLint activeTexture;
    bool operator==(const PointState &) const = default;
};

std::ostream &operator<<(std::ostream &out, const PointState &s) {
    return out << "{sprites " << s.sprites << ", point size " << s.programPointSize << ", replace "
               << s.coordReplaceUnit0 << "/" << s.coordReplaceUnit1 << ", active 0x" << std::hex
               << s.activeTexture << std::dec << "}";
}

PointState pointState() {
    PointState state{};
    // Two host enables read by their raw values into sprites and programPointSize.
    state.sprites = host.glIsEnabled(0x8861);
    state.programPointSize = host.glIsEnabled(0x8642);
    host.glGetIntegerv(GL_ACTIVE_TEXTURE, &state.activeTexture);
    // The env value for units 0 and 1 can only be read on the active unit, so each unit is made
    // active in turn.
    for (int unit = 0; unit < 2; ++unit) {
        host.glActiveTexture(GL_TEXTURE0 + unit);
        hostGetTexEnviv()(0x8861, 0x8862,
                          unit == 0 ? &state.coordReplaceUnit0 : &state.coordReplaceUnit1);
    }
    // The starting active unit is restored, so taking a snapshot does not change the state it
    // reports.
    host.glActiveTexture(static_cast<GLenum>(state.activeTexture));
    return state;
}

TEST_F(Programs, PointSpritesAroundPointDraws) {
    ASSERT_NE(hostGetTexEnviv(), nullptr);
    const GLuint vertex = compiledShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint coordFragment = compiledShader(GL_FRAGMENT_SHADER, pointCoordSource);
    const GLuint greenFragment = compiledShader(GL_FRAGMENT_SHADER, greenSource);
    const GLuint sprites = programOf({vertex, coordFragment});
    const GLuint plain = programOf({vertex, greenFragment});
    ASSERT_TRUE(getProgramRecord(sprites).usesPointCoord);
    ASSERT_FALSE(getProgramRecord(plain).usesPointCoord);
    // Unit 3 is made active so that any change to the active unit during the bracket would show up
    // in the snapshot.
    host.glActiveTexture(GL_TEXTURE3);
    const PointState idle = pointState();
    ASSERT_EQ(idle, (PointState{false, false, 0, 0, GL_TEXTURE3}));

    const struct {
        const char *what;
        GLuint program;
        GLenum mode;
        PointState during;
    } cases[] = {
        {"gl_PointCoord, points", sprites, GL_POINTS, {true, true, 1, 0, GL_TEXTURE3}},
        {"plain, points", plain, GL_POINTS, {true, true, 0, 0, GL_TEXTURE3}},
        {"gl_PointCoord, triangles", sprites, GL_TRIANGLES, idle},
        {"gl_PointCoord, lines", sprites, GL_LINES, idle},
    };
    for (const auto &c : cases) {
        host.glUseProgram(c.program);
        beginPointDraw(c.mode);
        EXPECT_EQ(pointState(), c.during) << c.what;
        endPointDraw(c.mode);
        // After each bracket the host must be back to exactly the idle state.
        EXPECT_EQ(pointState(), idle) << c.what;
    }

    // The sprite's texture coordinate runs across it: red grows from left to right.
    draw(sprites, GL_POINTS, true);
    const int left = pixel(49, 60)[0], right = pixel(110, 60)[0];
    EXPECT_LT(left, 20);
    EXPECT_GT(right, 230);
    EXPECT_EQ(pixel(40, 60), (std::array{0, 0, 0})) << "outside the 64-pixel sprite";
    // Without the bracket, the host ignores the shader's point size.
    draw(sprites, GL_POINTS);
    EXPECT_EQ(pixel(110, 60), (std::array{0, 0, 0}));
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    // Active unit 3 was set by this test, so it is set back to unit 0 before cleanup.
    host.glActiveTexture(GL_TEXTURE0);
    deleteAll({sprites, plain}, {vertex, coordFragment, greenFragment});
}

TEST_F(Programs, PointCoordNeedIsTakenWhenTheShaderIsAttached) {
    const GLuint fragment = compiledShader(GL_FRAGMENT_SHADER, pointCoordSource);
    const GLuint vertex = compiledShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    // With only the vertex shader attached there is no point-coordinate need yet.
    EXPECT_FALSE(getProgramRecord(program).usesPointCoord);
    glAttachShader(program, fragment);
    EXPECT_TRUE(getProgramRecord(program).usesPointCoord);
    // A new source counts only once the shader is attached again.
    glShaderSource(fragment, 1, &greenSource, nullptr);
    EXPECT_TRUE(getProgramRecord(program).usesPointCoord);
    glDetachShader(program, fragment);
    glAttachShader(program, fragment);
    EXPECT_FALSE(getProgramRecord(program).usesPointCoord);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    deleteAll({program}, {vertex, fragment});
}

// ---- Settings read at load ----

using LoadedProgramSettings = Programs;

TEST_F(LoadedProgramSettings, CompilerAndDumpSettings) {
    // Runs only when ES_CONTROL_FILE names a file ending in program_aids.conf, whose settings the
    // library must have read at load.
    const char *path = std::getenv("ES_CONTROL_FILE");
    const std::string file = path ? path : "";
    const std::string name = "program_aids.conf";
    // compare returns nonzero when the name's last characters differ, so any other control file
    // skips the test.
    if (file.size() < name.size() || file.compare(file.size() - name.size(), name.size(), name))
        GTEST_SKIP() << "needs ES_CONTROL_FILE naming " << name;
    ASSERT_EQ(emulatorSettings.useEsCompiler, 0) << "not read at load";
    ASSERT_EQ(emulatorSettings.dumpShaders, 1) << "not read at load";
    ASSERT_EQ(emulatorSettings.shaderDumpFileName, "programs_test_dump.txt");
    // Any leftover is removed first so the dump read below comes only from this link.
    std::remove("programs_test_dump.txt"); // relative to the test's working folder
    const GLuint vertex = compiledShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compiledShader(GL_FRAGMENT_SHADER, greenSource);
    const GLuint program = programOf({vertex, fragment});
    // 9 is the first statistic given with the ES compiler off, which shows the loaded setting is
    // used.
    EXPECT_EQ(getProgramRecord(program).programStats[0], 9);
    const std::string text = readFile("programs_test_dump.txt");
    std::remove("programs_test_dump.txt");
    // rfind with position 0 checks that the file starts with a record header.
    EXPECT_EQ(text.rfind("shaderpair: shader", 0), 0u) << text;
    EXPECT_NE(text.find(greenSource), std::string::npos) << text;
    deleteAll({program}, {vertex, fragment});
}

} // namespace
