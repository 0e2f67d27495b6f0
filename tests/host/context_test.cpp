// Context records and the text overlay on the real host.
#include "../support/es_host_test.h"
#include "context.h"
#include "state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

extern "C" {
// Entry points with C linkage; __esMakeCurrent takes an opaque context handle that serves as the
// key of its record.
bool __esMakeCurrent(void *context);
bool __esMakeCurrentFromGLFW();
void __esDestroyContext();
}

namespace {

// Turns a number into a distinct handle, so the tests can make several contexts current without a
// real host context.
void *key(std::uintptr_t value) {
    return reinterpret_cast<void *>(value);
}

using ContextRecords = testsupport::EsHostTest;

// A record is created the first time a handle is made current and is found again on later calls;
// the GL_INT attribute type and the grown overlay mark record A so the test can tell whether it
// was rebuilt.
TEST_F(ContextRecords, RecordsAreKeptPerContextAndBuiltOnce) {
    const std::size_t before = contextRecords().size();
    ASSERT_TRUE(__esMakeCurrent(key(0xA0)));
    ContextRecord *a = currentRecord;
    a->appAttribTypes[0] = GL_INT;
    // 200 characters do not fit the starting capacity of 128, so the overlay grows to 256.
    drawOverlayText(std::string(200, 'x').c_str(), 0, 0); // grows the overlay's buffers
    ASSERT_EQ(overlayCapacity(), 256);

    ASSERT_TRUE(__esMakeCurrent(key(0xB0)));
    ContextRecord *b = currentRecord;
    EXPECT_NE(a, b);
    EXPECT_EQ(b->appAttribTypes[0], GLenum(GL_FLOAT)) << "each record has its own tables";
    EXPECT_EQ(overlayCapacity(), 128) << "a new record rebuilds the overlay";
    // Grows B's overlay as well, so record B also has more than its starting capacity.
    drawOverlayText(std::string(200, 'x').c_str(), 0, 0);

    ASSERT_TRUE(__esMakeCurrent(key(0xA0))); // found again: no rebuild
    EXPECT_EQ(currentRecord, a);
    EXPECT_EQ(a->appAttribTypes[0], GLenum(GL_INT));
    EXPECT_EQ(overlayCapacity(), 256);
    EXPECT_EQ(contextRecords().size(), before + 2);

    // A handle the host hands out again after a destroy finds the old record.
    __esDestroyContext();
    // Destroying frees the current overlay's buffers but keeps the record in the list, so the
    // count stays at before + 2.
    EXPECT_EQ(overlayCapacity(), 0);
    ASSERT_TRUE(__esMakeCurrent(key(0xB0)));
    EXPECT_EQ(currentRecord, b);
    EXPECT_EQ(contextRecords().size(), before + 2);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// A hosted make-current has no handle: each call adds a record with a null key instead of finding
// an earlier one, and the last record added becomes current.
TEST_F(ContextRecords, EveryHostedMakeCurrentAddsARecord) {
    const std::size_t before = contextRecords().size();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(__esMakeCurrentFromGLFW());
    // A reference, so the size checks below see records added after this line.
    const auto &records = contextRecords();
    ASSERT_EQ(records.size(), before + 3);
    for (std::size_t i = before; i < records.size(); ++i) EXPECT_EQ(records[i]->key, nullptr);
    EXPECT_EQ(currentRecord, records.back().get());
    // A pending error makes the hosted make-current fail without a new record.
    esSetError(GL_INVALID_ENUM);
    EXPECT_FALSE(__esMakeCurrentFromGLFW());
    EXPECT_EQ(records.size(), before + 3);
}

// Every host value the overlay promises to put back, read straight from the host.
struct HostSnapshot {
    std::vector<GLint> integers;
    std::vector<GLfloat> floats;
    std::vector<void *> pointers;

    static HostSnapshot take() {
        HostSnapshot s;
        // Always stores 4 values per query; the array starts zeroed, so single-valued queries pad
        // with zeros while GL_COLOR_WRITEMASK fills all four.
        const auto integer = [&](GLenum pname) {
            GLint v[4] = {};
            host.glGetIntegerv(pname, v);
            s.integers.insert(s.integers.end(), v, v + 4);
        };
        for (GLenum pname :
             {GL_CURRENT_PROGRAM, GL_ACTIVE_TEXTURE, GL_BLEND_SRC_RGB, GL_BLEND_DST_RGB,
              GL_BLEND_SRC_ALPHA, GL_BLEND_DST_ALPHA, GL_BLEND_EQUATION_RGB,
              GL_BLEND_EQUATION_ALPHA, GL_COLOR_WRITEMASK, GL_DEPTH_WRITEMASK, GL_STENCIL_WRITEMASK,
              GL_STENCIL_BACK_WRITEMASK, GL_ELEMENT_ARRAY_BUFFER_BINDING, GL_ARRAY_BUFFER_BINDING})
            integer(pname);
        for (GLenum cap : {GL_CULL_FACE, GL_SCISSOR_TEST, GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST,
                           GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_COVERAGE})
            s.integers.push_back(host.glIsEnabled(cap));
        // The unit-0 texture binding is read by switching units and switching back, so taking the
        // snapshot does not change GL_ACTIVE_TEXTURE, which was already recorded above.
        GLint active = 0;
        host.glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        host.glActiveTexture(GL_TEXTURE0);
        integer(GL_TEXTURE_BINDING_2D);
        host.glActiveTexture(active);
        GLfloat color[4] = {};
        host.glGetFloatv(GL_BLEND_COLOR, color);
        s.floats.assign(color, color + 4);
        // Attributes 0 to 3 cover every attribute the restore test changes.
        for (GLuint i = 0; i < 4; ++i) {
            for (GLenum pname : {GL_VERTEX_ATTRIB_ARRAY_ENABLED, GL_VERTEX_ATTRIB_ARRAY_SIZE,
                                 GL_VERTEX_ATTRIB_ARRAY_STRIDE, GL_VERTEX_ATTRIB_ARRAY_TYPE,
                                 GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, GL_VERTEX_ATTRIB_ARRAY_INTEGER,
                                 GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING}) {
                GLint v = 0;
                host.glGetVertexAttribiv(i, pname, &v);
                s.integers.push_back(v);
            }
            void *pointer = nullptr;
            host.glGetVertexAttribPointerv(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
            s.pointers.push_back(pointer);
        }
        return s;
    }
    // The defaulted comparison checks all three vectors element by element, in order.
    bool operator==(const HostSnapshot &) const = default;
};

class Overlay : public testsupport::EsHostTest {
  protected:
    void SetUp() override {
        EsHostTest::SetUp();
        hostSupportsGL33 = true;   // llvmpipe; set by initialisation, which this test skips
        __esMakeCurrentFromGLFW(); // a fresh overlay in this context
        host.glViewport(0, 0, 160, 120);
        host.glClearColor(0, 0, 0, 1);
        // The black clear gives ink() a background where only the overlay's pixels count.
        host.glClear(GL_COLOR_BUFFER_BIT);
    }
    // Pixels of the window that differ from the black background.
    static std::vector<std::pair<int, int>> ink() {
        std::vector<unsigned char> pixels(160 * 120 * 4);
        host.glReadPixels(0, 0, 160, 120, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        std::vector<std::pair<int, int>> found;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                if (pixels[(y * 160 + x) * 4] | pixels[(y * 160 + x) * 4 + 1])
                    found.push_back({x, y});
        return found;
    }
};

TEST_F(Overlay, GlyphsLandInsideTheirQuads) {
    // One atlas texel becomes 1.5 × 1.5 pixels in a window laid out as 80 × 60.
    layoutGlyphs(builtInFont().glyphs, 80, 60, 1.5f);
    drawOverlayText("!", 0.25f, 0.5f);
    // '!' is 4 × 18 texels at (3, 4) below the top of a 28-texel line; the pen starts at
    // x = 40 px and the line's bottom at y = 60 px.
    const int left = 40 + 3 * 3 / 2, right = 40 + 7 * 3 / 2 + 1;
    // Traced in integer maths: left = 40 + 9/2 = 44, right = 40 + 21/2 + 1 = 51, bottom = 60 +
    // 18/2 = 69, top = 60 + 72/2 + 1 = 97; the +1 leaves room for rounding at the far edges.
    const int bottom = 60 + (28 - 4 - 18) * 3 / 2, top = 60 + (28 - 4) * 3 / 2 + 1;
    const auto pixels = ink();
    EXPECT_GT(pixels.size(), 20u);
    for (auto [x, y] : pixels) {
        EXPECT_TRUE(x >= left && x <= right && y >= bottom && y <= top) << x << "," << y;
    }
    // The bar at the top and the dot at the bottom: ink at both ends.
    const auto inkAt = [&](int y0, int y1) {
        return std::any_of(pixels.begin(), pixels.end(),
                           [&](auto p) { return p.second >= y0 && p.second <= y1; });
    };
    EXPECT_TRUE(inkAt(top - 4, top));
    EXPECT_TRUE(inkAt(bottom, bottom + 3));
    // Lays the glyphs out again at 640 × 480, so the 80 × 60 layout does not carry over into later
    // tests.
    layoutGlyphs(builtInFont().glyphs, 640, 480, 1.5f);
}

// Instanced attributes left by the application do not hide the text.
TEST_F(Overlay, TextDrawsOverInstancedAttributes) {
    // Nonzero divisors on attributes 0 and 1 would draw the text instanced; the overlay must draw
    // anyway and then put the divisors back.
    host.glVertexAttribDivisor(0, 1);
    host.glVertexAttribDivisor(1, 1);
    drawOverlayText("W", 0.25f, 0.5f);
    EXPECT_FALSE(ink().empty());
    GLint divisor = 0;
    host.glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &divisor);
    EXPECT_EQ(divisor, 1) << "and they are put back";
    host.glVertexAttribDivisor(0, 0);
    host.glVertexAttribDivisor(1, 0);
}

TEST_F(Overlay, EmptyTextDrawsNothing) {
    // Empty text draws nothing and leaves the overlay at its starting capacity of 128.
    drawOverlayText("", 0.1f, 0.5f);
    EXPECT_TRUE(ink().empty());
    EXPECT_EQ(overlayCapacity(), 128);
}

TEST_F(Overlay, LogModeFourDrawsTheMessageNearTheTop) {
    setLogMode(logOverlay);
    logMessage("ERROR");
    // The mode is reset before any assertion, so a failing check cannot leave overlay logging
    // switched on.
    setLogMode(logDebuggerDefault);
    const auto pixels = ink();
    ASSERT_FALSE(pixels.empty());
    // Every inked row must lie in the top tenth: y >= 120 * 9 / 10 - 1 = 107.
    for (auto [x, y] : pixels) EXPECT_GE(y, 120 * 9 / 10 - 1) << x << "," << y;
}

// Sets a non-default value for everything HostSnapshot reads, then draws both real and empty text,
// and expects the host state to be unchanged after each.
TEST_F(Overlay, HostStateIsRestoredExactly) {
    GLuint buffers[3] = {}, texture = 0;
    host.glGenBuffers(3, buffers);
    host.glGenTextures(1, &texture);
    for (GLuint buffer : buffers) {
        host.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        host.glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_STATIC_DRAW);
    }
    const GLuint program = host.glCreateProgram();
    const GLuint shader = host.glCreateShader(GL_VERTEX_SHADER);
    const char *text = "void main() { gl_Position = vec4(0.0); }";
    host.glShaderSource(shader, 1, &text, nullptr);
    host.glCompileShader(shader);
    host.glAttachShader(program, shader);
    host.glLinkProgram(program);

    // Something other than the default for every saved value.
    host.glUseProgram(program);
    host.glActiveTexture(GL_TEXTURE0);
    // Texture bound on unit 0 while unit 3 is left active, so the restore has to get both the
    // binding and the active unit right.
    host.glBindTexture(GL_TEXTURE_2D, texture);
    host.glActiveTexture(GL_TEXTURE3);
    for (GLenum cap : {GL_CULL_FACE, GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST,
                       GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_COVERAGE})
        host.glEnable(cap);
    host.glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ONE, GL_SRC_ALPHA);
    host.glBlendEquationSeparate(GL_FUNC_SUBTRACT, GL_MAX);
    host.glBlendColor(0.25f, 0.5f, 0.75f, 1.0f);
    host.glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    host.glDepthMask(GL_FALSE);
    host.glStencilMaskSeparate(GL_FRONT, 0x0F);
    host.glStencilMaskSeparate(GL_BACK, 0xF0);
    host.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[0]);
    // Attribute 0 reads from another buffer than the one bound at the end.
    host.glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    // Attribute 0 records buffers[1] as its source because that buffer is bound at the time of the
    // call.
    host.glVertexAttribPointer(0, 3, GL_SHORT, GL_TRUE, 12, reinterpret_cast<void *>(8));
    host.glEnableVertexAttribArray(0);
    host.glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
    host.glVertexAttribIPointer(1, 2, GL_INT, 8, reinterpret_cast<void *>(4));
    host.glEnableVertexAttribArray(1);
    host.glVertexAttribDivisor(1, 2); // instanced
    // Attribute 3 stays disabled but still records buffers[2] and an offset of 16.
    host.glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_FALSE, 0, reinterpret_cast<void *>(16));

    const HostSnapshot before = HostSnapshot::take();
    drawOverlayText("restore me", 0.0f, 0.0f);
    EXPECT_TRUE(HostSnapshot::take() == before);
    drawOverlayText("", 0.0f, 0.0f);
    EXPECT_TRUE(HostSnapshot::take() == before);

    // Back to the defaults for the other tests.
    host.glUseProgram(0);
    for (GLenum cap : {GL_CULL_FACE, GL_SCISSOR_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST,
                       GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_COVERAGE})
        host.glDisable(cap);
    host.glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    host.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    host.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    host.glDepthMask(GL_TRUE);
    host.glStencilMask(0xFFFFFFFF);
    host.glActiveTexture(GL_TEXTURE0);
    for (GLuint i = 0; i < 4; ++i) {
        host.glDisableVertexAttribArray(i);
        host.glVertexAttribDivisor(i, 0);
    }
    host.glBindBuffer(GL_ARRAY_BUFFER, 0);
    host.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    host.glDeleteBuffers(3, buffers);
    host.glDeleteTextures(1, &texture);
    host.glDeleteProgram(program);
    host.glDeleteShader(shader);
    // Any error left by the setup or the cleanup would show here.
    EXPECT_EQ(host.glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
