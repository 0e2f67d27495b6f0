// The entry points that check their arguments or keep state before (or instead of) the
// host call, the name lookups, and the decorated exports, on the real host.
#define GL_GLEXT_PROTOTYPES 1
#include "../support/es_host_test.h"

#include <gtest/gtest.h>

#include <cstring>

// Decorated exports, declared the way a C++ caller sees them: linking these calls proves
// that the exported symbols carry the compiler's decoration.
void glAlphaFuncZORB(unsigned int func, float ref);
// glAlphaFuncZORB and glTexStorage3DMultisample are declared outside extern "C", so these calls
// link only against the C++-decorated symbols.
void glTexStorage3DMultisample(unsigned int target, int samples, unsigned int internalformat,
                               int width, int height, int depth, unsigned char fixed);

extern "C" {
using EsProc = void (*)();
// These two lookups are declared with C linkage, so they are found under their plain names, unlike
// the two decorated declarations above.
EsProc __esGetProcAddress(const char *name);
EsProc __es3GetProcAddress(const char *name);
}

namespace {

using EntryRules = testsupport::EsHostTest;

// Reads the value straight from the host, bypassing the emulator, so a test sees what the emulator
// actually forwarded; the zero start is what comes back if the query writes nothing.
GLfloat hostFloat(GLenum pname) {
    GLfloat value = 0;
    host.glGetFloatv(pname, &value);
    return value;
}

// Integer counterpart of hostFloat: asks the host directly, and returns zero if nothing is
// written.
GLint hostInteger(GLenum pname) {
    GLint value = 0;
    host.glGetIntegerv(pname, &value);
    return value;
}

TEST_F(EntryRules, ViewportBeyondTheHostOrTheEmulatedLimit) {
    // A negative size fails the emulator's check, is logged under glViewport and stays pending for
    // glGetError.
    EXPECT_EQ(logged([] { glViewport(0, 0, -1, -1); }),
              "ES Emulator error: GL error: GL_INVALID_VALUE - found at the end of glViewport\n");
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);

    glViewport(0, 0, 4096, 4096);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    glViewport(1, 2, 4097, 30); // the host would take it; the emulated GPU does not
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
    GLint viewport[4] = {};
    // The host still holds the 4096 width from the earlier call, which shows the 4097 request was
    // refused before it reached the host.
    host.glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 4096);
}

TEST_F(EntryRules, LineWidthIsClampedToTheEmulatedRange) {
    const struct {
        GLfloat width, hostWidth;
    } cases[] = {{0.5f, 1.0f}, {40.0f, 16.0f}, {3.0f, 3.0f}};
    // Each case traces the clamp: 0.5 is raised to 1, 40 is lowered to 16 and 3 passes through, as
    // read back from the host.
    for (const auto &c : cases) {
        glLineWidth(c.width);
        EXPECT_EQ(hostFloat(GL_LINE_WIDTH), c.hostWidth) << c.width;
    }
    // Zero is not clamped but refused with GL_INVALID_VALUE, and the host keeps the 3 set by the
    // last case.
    glLineWidth(0.0f);
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
    EXPECT_EQ(hostFloat(GL_LINE_WIDTH), 3.0f);
}

// The answers are exact values rather than whatever the host reports: integer precisions give
// range 31/30 with 0 bits, and low float gives 126/126 with 23 bits.
TEST_F(EntryRules, ShaderPrecisionFormatIsAnsweredLocally) {
    const struct {
        GLenum shader, precision;
        GLint low, high, bits;
        GLenum error;
    } cases[] = {
        {GL_VERTEX_SHADER, GL_HIGH_INT, 31, 30, 0, GL_NO_ERROR},
        {GL_FRAGMENT_SHADER, GL_LOW_FLOAT, 126, 126, 23, GL_NO_ERROR},
        {GL_FRAGMENT_SHADER, GL_MEDIUM_INT, 31, 30, 0, GL_NO_ERROR},
        {GL_COMPUTE_SHADER, GL_HIGH_FLOAT, -5, -5, -5, GL_INVALID_ENUM},
        {GL_VERTEX_SHADER, GL_FLOAT, -5, -5, -5, GL_INVALID_ENUM},
    };
    for (const auto &c : cases) {
        // The -5 sentinels show that an invalid shader type or precision leaves every output
        // untouched while recording GL_INVALID_ENUM.
        GLint range[2] = {-5, -5}, bits = -5;
        glGetShaderPrecisionFormat(c.shader, c.precision, range, &bits);
        EXPECT_EQ(glGetError(), c.error) << std::hex << c.shader << " " << c.precision;
        EXPECT_EQ(range[0], c.low);
        EXPECT_EQ(range[1], c.high);
        EXPECT_EQ(bits, c.bits);
    }
}

TEST_F(EntryRules, ShaderBinaryNeverSucceedsAndReleaseCompilerDoesNothing) {
    const GLuint shaders[2] = {1, 2};
    const char binary[4] = {};
    // Format 0 with two shaders gives GL_INVALID_ENUM, while a count of one or a null shader list
    // gives GL_INVALID_OPERATION; no combination here succeeds.
    glShaderBinary(2, shaders, 0, binary, 4);
    EXPECT_EQ(glGetError(), GL_INVALID_ENUM);
    glShaderBinary(1, shaders, 0, binary, 4);
    EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
    glShaderBinary(2, nullptr, 0, binary, 4);
    EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
    // glReleaseShaderCompiler neither logs nor records an error.
    EXPECT_EQ(logged([] { glReleaseShaderCompiler(); }), "");
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(EntryRules, BufferSubDataNeedsABoundBufferOfAKnownTarget) {
    GLuint buffer = 0;
    // A count of zero is refused with GL_INVALID_VALUE before the real generation below.
    glGenBuffers(0, &buffer);
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
    glGenBuffers(1, &buffer);
    const unsigned char bytes[4] = {1, 2, 3, 4};

    // Unbinding first makes sure the copy-write target is empty, so the sub-data call meets the
    // nothing-bound rule.
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    glBufferSubData(GL_COPY_WRITE_BUFFER, 0, 4, bytes);
    EXPECT_EQ(glGetError(), GL_INVALID_OPERATION) << "nothing bound";
    glBufferSubData(GL_TEXTURE_2D, 0, 4, bytes);
    EXPECT_EQ(glGetError(), GL_INVALID_OPERATION) << "not a buffer target";

    // For each target the buffer gets 8 bytes, then bytes 2 to 5 are overwritten and mapped back
    // through the host, so a match proves the data reached the host buffer at the given offset.
    for (GLenum target : {GL_ARRAY_BUFFER, GL_COPY_WRITE_BUFFER, GL_UNIFORM_BUFFER}) {
        glBindBuffer(target, buffer);
        glBufferData(target, 8, nullptr, GL_STATIC_DRAW);
        glBufferSubData(target, 2, 4, bytes);
        EXPECT_EQ(glGetError(), GL_NO_ERROR) << std::hex << target;
        const void *back = host.glMapBufferRange(target, 2, 4, GL_MAP_READ_BIT);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(std::memcmp(back, bytes, 4), 0) << std::hex << target;
        host.glUnmapBuffer(target);
        glBindBuffer(target, 0);
    }
    host.glDeleteBuffers(1, &buffer);
}

// The emulator keeps its own record of vertex buffer bindings, and its indexed queries answer from
// it even when the host call fails.
TEST_F(EntryRules, VertexBufferBindingsAreKeptBesideTheHost) {
    GLuint buffer = 0, vertexArray = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // No vertex array bound: refused by the host rule, yet the emulated binding is kept.
    glBindVertexBuffer(3, buffer, 0, 16);
    EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
    GLint bound = 0;
    // The emulator's query reports binding 3 although the host refused the bind for lack of a
    // vertex array.
    glGetIntegeri_v(GL_VERTEX_BINDING_BUFFER, 3, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(buffer));

    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glBindVertexBuffer(5, buffer, 0, 16);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    GLint hostBound = 0;
    // With a vertex array bound, the host sees binding 5 too.
    host.glGetIntegeri_v(GL_VERTEX_BINDING_BUFFER, 5, &hostBound);
    EXPECT_EQ(hostBound, static_cast<GLint>(buffer));
    GLboolean boundAsBoolean = GL_FALSE;
    // The boolean form reports GL_TRUE for a nonzero buffer name.
    glGetBooleani_v(GL_VERTEX_BINDING_BUFFER, 5, &boundAsBoolean);
    EXPECT_EQ(boundAsBoolean, GL_TRUE);
    glBindVertexBuffer(5, 0, 0, 16);
    EXPECT_EQ(glGetError(), GL_INVALID_OPERATION) << "buffer 0 is always refused";
    glVertexAttribBinding(0, 5);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);

    // Index 16 is the first out of range, so bindings run from 0 to 15.
    glBindVertexBuffer(16, buffer, 0, 16);
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
    // The out-of-range query leaves its error pending, unlogged, for the next check.
    EXPECT_EQ(logged([] { glGetIntegeri_v(GL_VERTEX_BINDING_BUFFER, 16, nullptr); }), "");
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);

    glBindVertexArray(0);
    // glVertexAttribBinding, accepted above with a vertex array bound, is refused once none is.
    glVertexAttribBinding(0, 5);
    EXPECT_EQ(glGetError(), GL_INVALID_OPERATION) << "needs a vertex array";
    glDeleteVertexArrays(1, &vertexArray);
    host.glDeleteBuffers(1, &buffer);
}

TEST_F(EntryRules, AttributeIndexLimit) {
    // Attribute index 16 is refused and logged, while 15, the highest accepted, stores a value
    // whose fourth component reads back as 4.
    EXPECT_EQ(logged([] { glEnableVertexAttribArray(16); }),
              errorLine("GL_INVALID_VALUE", "glEnableVertexAttribArray"));
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
    glVertexAttrib4f(15, 1, 2, 3, 4);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    GLfloat values[4] = {};
    glGetVertexAttribfv(15, GL_CURRENT_VERTEX_ATTRIB, values);
    EXPECT_EQ(values[3], 4.0f);

    const GLuint program = host.glCreateProgram();
    // Location 20 is past the attribute limit and records GL_INVALID_VALUE.
    glBindAttribLocation(program, 20, "position");
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
    // Built-in names are ignored without an error or a check.
    EXPECT_EQ(logged([] { glBindAttribLocation(0, 99, "gl_Vertex"); }), "");
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    host.glDeleteProgram(program);
}

TEST_F(EntryRules, EnumAndBitfieldRules) {
    // The lambda runs immediately, so framebuffer can be const and hold the generated name.
    const GLuint framebuffer = [] {
        GLuint name = 0;
        glGenFramebuffers(1, &name);
        return name;
    }();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const GLenum back = GL_BACK;
    // Refused without the host call and without the check: pending for the next one.
    EXPECT_EQ(logged([&] { glDrawBuffers(1, &back); }), "");
    const GLenum fifth = GL_COLOR_ATTACHMENT0 + 4;
    // A fifth color attachment is refused too; the following glGetError returns
    // GL_INVALID_OPERATION.
    glDrawBuffers(1, &fifth);
    EXPECT_EQ(glGetError(), GL_INVALID_OPERATION);
    glFramebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_DEFAULT_WIDTH, 64);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    glFramebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_DEFAULT_LAYERS_EXT, 1);
    EXPECT_EQ(glGetError(), GL_INVALID_ENUM) << "a desktop-only parameter";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);

    GLint encoding = 0;
    // With the default framebuffer bound again, the color encoding of GL_BACK reads as GL_LINEAR.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK,
                                          GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, &encoding);
    EXPECT_EQ(encoding, GL_LINEAR);

    // The full barrier mask and the framebuffer and uniform bits are accepted, while the vertex
    // attribute array bit is refused with GL_INVALID_VALUE.
    glMemoryBarrierByRegion(GL_ALL_BARRIER_BITS);
    glMemoryBarrierByRegion(GL_FRAMEBUFFER_BARRIER_BIT | GL_UNIFORM_BARRIER_BIT);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    glMemoryBarrierByRegion(GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT);
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
    // A geometry shader stage bit is refused with GL_INVALID_VALUE.
    glUseProgramStages(0, GL_GEOMETRY_SHADER_BIT_EXT, 0);
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
    glBlendEquation(GL_FUNC_SUBTRACT);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    glBlendEquation(0x8009); // between GL_MAX and GL_FUNC_SUBTRACT
    EXPECT_EQ(glGetError(), GL_INVALID_ENUM);
    GLint compatibility = 0;
    // Both this parameter and the storage block size below are checked against exact values that
    // the emulator reports.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_IMAGE_FORMAT_COMPATIBILITY_TYPE, &compatibility);
    EXPECT_EQ(compatibility, GL_IMAGE_FORMAT_COMPATIBILITY_BY_SIZE);
    GLint64 blockSize = 0;
    glGetInteger64v(GL_MAX_SHADER_STORAGE_BLOCK_SIZE, &blockSize);
    EXPECT_EQ(blockSize, 134217728);
}

TEST_F(EntryRules, BindingStateKeptByTheEntryPoints) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    // Binding a cube map texture must leave 0x884F enabled on the host, as the message states.
    EXPECT_TRUE(host.glIsEnabled(0x884F)) << "ES cube maps are always seamless";
    glDeleteTextures(1, &texture);

    // resetEntryState clears programEverBound, so the flag starts false, and binding program 0
    // leaves it false.
    resetEntryState();
    glUseProgram(0);
    EXPECT_FALSE(programEverBound);
    GLuint pipeline = 0;
    glGenProgramPipelines(1, &pipeline);
    // Binding a nonzero pipeline sets the flag, and binding pipeline 0 afterwards does not clear
    // it.
    glBindProgramPipeline(pipeline);
    EXPECT_TRUE(programEverBound);
    glBindProgramPipeline(0);
    EXPECT_TRUE(programEverBound) << "never cleared again";
    glDeleteProgramPipelines(1, &pipeline);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(EntryRules, NameLookups) {
    // The ES 2 lookup returns the emulator's own function addresses for names in its table,
    // including an OES extension name.
    EXPECT_EQ(__esGetProcAddress("glClearDepthf"), reinterpret_cast<EsProc>(&glClearDepthf));
    EXPECT_EQ(__esGetProcAddress("glTexImage3DOES"), reinterpret_cast<EsProc>(&glTexImage3DOES));
    // glClear, the desktop glClearDepth, the ES 3 glTexStorage2D and the empty string all give
    // null from the ES 2 lookup.
    for (const char *absent : {"glClearDepth", "glClear", "glTexStorage2D", ""})
        EXPECT_EQ(__esGetProcAddress(absent), nullptr) << absent;
    EXPECT_EQ(__es3GetProcAddress("glTexStorage2D"), reinterpret_cast<EsProc>(&glTexStorage2D));
    EXPECT_EQ(__es3GetProcAddress("glReadBuffer"), reinterpret_cast<EsProc>(&glReadBuffer));
    EXPECT_EQ(__es3GetProcAddress("glGetInternalformativ"),
              reinterpret_cast<EsProc>(&glGetInternalformativ));
    // The ES 3 lookup matches whole names only: glTexStorage2 and glTexStorage2DX miss, and the ES
    // 2 name glClearDepthf is not in its table.
    for (const char *absent : {"glClear", "glClearDepthf", "glTexStorage2", "glTexStorage2DX"})
        EXPECT_EQ(__es3GetProcAddress(absent), nullptr) << absent;
}

TEST_F(EntryRules, DecoratedExports) {
    glAlphaFuncZORB(GL_GREATER, 0.25f); // reaches the host's glAlphaFunc
    EXPECT_EQ(hostInteger(0x0BC1 /* GL_ALPHA_TEST_FUNC */), GL_GREATER);
    // The decorated glTexStorage3DMultisample reports its error under the OES entry point name.
    EXPECT_EQ(logged([] { glTexStorage3DMultisample(GL_TEXTURE_2D, 4, GL_RGBA8, 4, 4, 4, 1); }),
              errorLine("GL_INVALID_ENUM", "glTexStorage3DMultisampleOES"));
    EXPECT_EQ(glGetError(), GL_INVALID_ENUM);

    // The built library exports them only under the decorated names.
#if defined(_WIN32)
    const char *library = "libGLESv2.dll", *decorated = "?glLoadIdentity@@YAXXZ";
#else
    const char *library = "libGLESv2.so.2", *decorated = "_Z14glLoadIdentityv";
#endif
    // The library is looked for in the folder of the module that holds glClearDepthf.
    const std::string path =
        platform::moduleFolder(reinterpret_cast<void *>(&glClearDepthf)) + library;
    platform::Module module = platform::loadModule(path.c_str());
    ASSERT_NE(module, nullptr) << path;
    EXPECT_NE(platform::findSymbol(module, decorated), nullptr);
    // glLoadIdentity and glAlphaFuncZORB exist only decorated, while glClearDepthf is exported
    // under its plain name.
    EXPECT_EQ(platform::findSymbol(module, "glLoadIdentity"), nullptr);
    EXPECT_EQ(platform::findSymbol(module, "glAlphaFuncZORB"), nullptr);
    EXPECT_NE(platform::findSymbol(module, "glClearDepthf"), nullptr);
    platform::freeModule(module);
}

} // namespace
