// The emulated limits and the value queries that report them, the draw-buffer names, and
// the entry points that check their arguments against the limits, on the real host.
#include "../support/es_host_test.h"
#include "state.h"

#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The ES library's start-up entry point, called once per suite; it returns whether initialisation
// succeeded.
extern "C" bool __esInitialize();

namespace {

// Tessellation default-level names given by value; the emulated table answers them only through
// glGetFloatv.
constexpr GLenum patchDefaultInnerLevel = 0x8E73;
constexpr GLenum patchDefaultOuterLevel = 0x8E74;
// Desktop draw-buffer names given by value and handed to host.glDrawBuffer to see how ES reports
// them.
constexpr GLenum frontLeft = 0x0400;
constexpr GLenum backLeft = 0x0402;
constexpr GLenum frontAndBack = 0x0408;
constexpr GLenum left = 0x0406;

class StateQueries : public testsupport::EsHostTest {
  protected:
    // Runs the base suite set-up first and stops if it failed, so __esInitialize never runs
    // without a working host.
    static void SetUpTestSuite() {
        EsHostTest::SetUpTestSuite();
        if (testing::Test::HasFatalFailure()) return;
        // The extension list behind GL_NUM_EXTENSIONS.
        testing::internal::CaptureStdout();
        const bool initialised = __esInitialize();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(initialised);
    }
};

// Sets the settings-dependent limits for one test and puts back those of the load.
struct ScreenLimits {
    // Changes the screen-size-dependent limits for the lifetime of this object; the destructor
    // restores the values read from the settings at load, so tests that follow see the loaded
    // limits again.
    ScreenLimits(int width, int height) { setEmulatedLimits(width, height); }
    ~ScreenLimits() {
        setEmulatedLimits(emulatorSettings.screenWidth, emulatorSettings.screenHeight);
    }
};

// Reads straight from the host context, bypassing the ES layer; the value starts at 0, so a query
// that writes nothing reads as 0.
GLint hostInteger(GLenum pname) {
    GLint value = 0;
    host.glGetIntegerv(pname, &value);
    return value;
}

// Formats an enum with at least four hex digits for trace messages, so 0x400 becomes "0x0400"; 16
// bytes hold "0x", eight digits and the terminator.
std::string hex(GLenum value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// The three value queries, run on the ES entry point or on the host, into a buffer
// larger than any answer, so that what is written past the answer shows.
enum Kind { integerKind = 1, floatKind = 2, booleanKind = 4 };
// The kinds are bit flags, so EmulatedName::kinds can say which of the three queries the emulation
// answers, for example integerOrFloat for names whose boolean query goes to the host.
constexpr int anyKind = integerKind | floatKind | booleanKind;
constexpr int integerOrFloat = integerKind | floatKind;
// Forty entries leave room past the longest answer, the 26 compressed formats, so a stray write
// past the answer shows up.
constexpr int bufferSize = 40;
// A sentinel that converts exactly to GLint and GLfloat and back, so untouched integer and float
// entries compare equal to it after widening to double.
constexpr double unwritten = 12345.0;

struct Answer {
    // Booleans are widened too, so Answers from all three kinds compare with one defaulted
    // operator==.
    std::vector<double> values; // bufferSize entries; `unwritten` where nothing was written
    GLenum error = GL_NO_ERROR;
    // Defaulted equality compares both the values and the error, so a test also catches an error
    // that differs from the host's.
    bool operator==(const Answer &) const = default;
};

Answer query(Kind kind, GLenum pname, bool onHost) {
    Answer answer;
    if (kind == integerKind) {
        GLint data[bufferSize];
        // Every entry is first filled with the sentinel; afterwards an entry still holding it was
        // not written by the query.
        std::fill(std::begin(data), std::end(data), static_cast<GLint>(unwritten));
        onHost ? host.glGetIntegerv(pname, data) : glGetIntegerv(pname, data);
        answer.values.assign(std::begin(data), std::end(data));
    } else if (kind == floatKind) {
        GLfloat data[bufferSize];
        std::fill(std::begin(data), std::end(data), static_cast<GLfloat>(unwritten));
        onHost ? host.glGetFloatv(pname, data) : glGetFloatv(pname, data);
        answer.values.assign(std::begin(data), std::end(data));
    } else {
        // 0x5A is neither GL_TRUE nor GL_FALSE, so any boolean the query writes differs from it;
        // untouched entries are mapped back to `unwritten`.
        constexpr GLboolean untouched = 0x5A;
        GLboolean data[bufferSize];
        std::fill(std::begin(data), std::end(data), untouched);
        onHost ? host.glGetBooleanv(pname, data) : glGetBooleanv(pname, data);
        for (GLboolean value : data)
            answer.values.push_back(value == untouched ? unwritten : value);
    }
    // The error is read from the same side the query ran on, which also clears it before the next
    // query.
    answer.error = onHost ? host.glGetError() : glGetError();
    return answer;
}

// What an ES query answers from the emulated values: integers cut toward zero, booleans
// true for anything non-zero, nothing written past the values.
Answer emulatedAnswer(Kind kind, const std::vector<double> &values) {
    // Entries past values.size() stay `unwritten`. An empty list gives a buffer with nothing
    // written, as expected when a lookup declines a name. For -0.5 the integer answer is 0, the
    // float -0.5 and the boolean GL_TRUE.
    Answer answer;
    answer.values.assign(bufferSize, unwritten);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        answer.values[i] = kind == integerKind ? static_cast<double>(static_cast<GLint>(v))
                           : kind == floatKind ? static_cast<double>(static_cast<GLfloat>(v))
                                               : (v != 0 ? GL_TRUE : GL_FALSE);
    }
    return answer;
}

struct EmulatedName {
    // The queried name, a Kind mask of the queries the emulation answers, and the values it should
    // write.
    GLenum pname;
    int kinds;
    std::vector<double> values;
};

// The emulated GPU's answers with the screen-size settings unset.
std::vector<EmulatedName> emulatedNames() {
    // Six formats plus two runs of ten give the 26 entries that GL_NUM_COMPRESSED_TEXTURE_FORMATS
    // reports; the two lists must stay the same length.
    std::vector<double> formats = {0x8C92, 0x8C93, 0x87EE, 0x87F9, 0x87FA, 0x8D64};
    for (GLenum f = 0x8B90; f <= 0x8B99; ++f) formats.push_back(f);
    for (GLenum f = 0x9270; f <= 0x9279; ++f) formats.push_back(f);
    // With the screen settings unset, the viewport and renderbuffer limits take their 4096
    // defaults, matching the table below; GL_NUM_EXTENSIONS is 39 or 32 depending on whether the
    // host supports GL 4.3.
    return {
        {GL_MAX_TEXTURE_SIZE, anyKind, {4096}},
        {GL_MAX_VIEWPORT_DIMS, anyKind, {4096, 4096}},
        {GL_SUBPIXEL_BITS, anyKind, {4}},
        {GL_MAX_3D_TEXTURE_SIZE, anyKind, {1024}},
        {GL_NUM_EXTENSIONS, anyKind, {hostSupportsGL43 ? 39.0 : 32.0}},
        {GL_MAX_COMPUTE_SHARED_MEMORY_SIZE, integerOrFloat, {32768}},
        {GL_MAX_COMPUTE_UNIFORM_COMPONENTS, integerOrFloat, {512}},
        {GL_MAX_COMPUTE_ATOMIC_COUNTER_BUFFERS, integerOrFloat, {8}},
        {GL_MAX_COMPUTE_ATOMIC_COUNTERS, integerOrFloat, {8}},
        {GL_MAX_COMBINED_COMPUTE_UNIFORM_COMPONENTS, integerOrFloat, {512}},
        {GL_MAX_UNIFORM_LOCATIONS, anyKind, {1024}},
        {GL_MAX_VERTEX_ATTRIB_RELATIVE_OFFSET, anyKind, {2047}},
        {GL_MAX_VERTEX_ATTRIB_BINDINGS, anyKind, {16}},
        {GL_MAX_VERTEX_ATTRIB_STRIDE, anyKind, {2048}},
        {GL_ALIASED_POINT_SIZE_RANGE, anyKind, {1, 128}},
        {GL_ALIASED_LINE_WIDTH_RANGE, anyKind, {1, 16}},
        {GL_MAX_RENDERBUFFER_SIZE, anyKind, {4096}},
        {GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, anyKind, {16}},
        {GL_MAX_CUBE_MAP_TEXTURE_SIZE, anyKind, {4096}},
        {GL_NUM_COMPRESSED_TEXTURE_FORMATS, anyKind, {26}},
        {GL_COMPRESSED_TEXTURE_FORMATS, anyKind, formats},
        {GL_MAX_VERTEX_ATTRIBS, anyKind, {16}},
        {GL_MAX_TESS_CONTROL_INPUT_COMPONENTS_EXT, integerKind, {128}},
        {GL_MAX_TESS_EVALUATION_INPUT_COMPONENTS_EXT, integerKind, {128}},
        {GL_MAX_TEXTURE_IMAGE_UNITS, anyKind, {8}},
        {GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, anyKind, {1}},
        {GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, anyKind, {9}},
        // The test window has 8-bit channels.
        {GL_IMPLEMENTATION_COLOR_READ_TYPE, anyKind, {GL_UNSIGNED_BYTE}},
        {GL_IMPLEMENTATION_COLOR_READ_FORMAT, anyKind, {GL_RGBA}},
        {GL_MAX_COLOR_ATTACHMENTS, integerKind, {4}},
        {GL_SHADER_BINARY_FORMATS, anyKind, {}},
        {GL_NUM_SHADER_BINARY_FORMATS, anyKind, {0}},
        {GL_SHADER_COMPILER, anyKind, {1}},
        {GL_MAX_VERTEX_UNIFORM_VECTORS, anyKind, {256}},
        {GL_MAX_VARYING_VECTORS, anyKind, {8}},
        {GL_MAX_FRAGMENT_UNIFORM_VECTORS, anyKind, {224}},
        {GL_MAX_COMBINED_TESS_CONTROL_UNIFORM_COMPONENTS_EXT, integerKind, {107152}},
        {GL_MAX_COMBINED_TESS_EVALUATION_UNIFORM_COMPONENTS_EXT, integerKind, {106256}},
        {GL_MAX_SAMPLE_MASK_WORDS, anyKind, {2}},
        {GL_MIN_FRAGMENT_INTERPOLATION_OFFSET_OES, anyKind, {-0.5}},
        {GL_MAX_FRAGMENT_INTERPOLATION_OFFSET_OES, anyKind, {0.5}},
        {GL_FRAGMENT_INTERPOLATION_OFFSET_BITS_OES, anyKind, {4}},
        {GL_MIN_PROGRAM_TEXTURE_GATHER_OFFSET, anyKind, {-8}},
        {GL_MAX_PROGRAM_TEXTURE_GATHER_OFFSET, anyKind, {7}},
        {GL_PATCH_VERTICES_EXT, integerKind, {3}},
        {patchDefaultInnerLevel, floatKind, {2.0}},
        {patchDefaultOuterLevel, floatKind, {4.0}},
        {GL_MAX_PATCH_VERTICES_EXT, integerKind, {32}},
        {GL_MAX_TESS_GEN_LEVEL_EXT, integerKind, {64}},
        {GL_MAX_TESS_CONTROL_UNIFORM_COMPONENTS_EXT, integerKind, {1024}},
        {GL_MAX_TESS_EVALUATION_UNIFORM_COMPONENTS_EXT, integerKind, {1024}},
        {GL_MAX_TESS_CONTROL_TEXTURE_IMAGE_UNITS_EXT, integerKind, {16}},
        {GL_MAX_TESS_EVALUATION_TEXTURE_IMAGE_UNITS_EXT, integerKind, {16}},
        {GL_MAX_TESS_CONTROL_OUTPUT_COMPONENTS_EXT, integerKind, {128}},
        {GL_MAX_TESS_PATCH_COMPONENTS_EXT, integerKind, {120}},
        {GL_MAX_TESS_CONTROL_TOTAL_OUTPUT_COMPONENTS_EXT, integerKind, {4096}},
        {GL_MAX_TESS_EVALUATION_OUTPUT_COMPONENTS_EXT, integerKind, {128}},
        {GL_MAX_TESS_CONTROL_UNIFORM_BLOCKS_EXT, integerKind, {12}},
        {GL_MAX_TESS_EVALUATION_UNIFORM_BLOCKS_EXT, integerKind, {12}},
        {GL_MAX_IMAGE_UNITS, anyKind, {4}},
        {GL_MAX_COMBINED_SHADER_OUTPUT_RESOURCES, anyKind, {4}},
        {GL_MAX_VERTEX_IMAGE_UNIFORMS, anyKind, {0}},
        {GL_MAX_COMBINED_IMAGE_UNIFORMS, anyKind, {4}},
        {GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS, anyKind, {0}},
        {GL_MAX_FRAGMENT_SHADER_STORAGE_BLOCKS, anyKind, {0}},
        {GL_MAX_COMPUTE_SHADER_STORAGE_BLOCKS, anyKind, {8}},
        {GL_MAX_COMBINED_SHADER_STORAGE_BLOCKS, anyKind, {8}},
        {GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS, anyKind, {8}},
        {GL_MAX_COLOR_TEXTURE_SAMPLES, anyKind, {4}},
        {GL_MAX_DEPTH_TEXTURE_SAMPLES, anyKind, {4}},
        {GL_MAX_INTEGER_SAMPLES, anyKind, {4}},
        {GL_MAX_COMPUTE_UNIFORM_BLOCKS, integerOrFloat, {12}},
        {GL_MAX_COMPUTE_TEXTURE_IMAGE_UNITS, integerOrFloat, {16}},
        {GL_MAX_COMPUTE_IMAGE_UNIFORMS, anyKind, {8}},
        {GL_MAX_COMPUTE_WORK_GROUP_COUNT, integerOrFloat, {65535}},
        {GL_MAX_COMPUTE_WORK_GROUP_SIZE, integerOrFloat, {128, 128, 64}},
        {GL_MAX_VERTEX_ATOMIC_COUNTER_BUFFERS, integerKind, {8}},
        {GL_MAX_FRAGMENT_ATOMIC_COUNTER_BUFFERS, integerKind, {8}},
        {GL_MAX_COMBINED_ATOMIC_COUNTER_BUFFERS, integerKind, {40}},
        {GL_MAX_VERTEX_ATOMIC_COUNTERS, integerKind, {16384}},
        {GL_MAX_FRAGMENT_ATOMIC_COUNTERS, integerKind, {16384}},
        {GL_MAX_COMBINED_ATOMIC_COUNTERS, integerKind, {32768}},
        {GL_MAX_ATOMIC_COUNTER_BUFFER_SIZE, integerKind, {65536}},
        {GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS, integerKind, {8}},
        {GL_MAX_FRAMEBUFFER_WIDTH, anyKind, {4096}},
        {GL_MAX_FRAMEBUFFER_HEIGHT, anyKind, {4096}},
        {GL_MAX_FRAMEBUFFER_SAMPLES, anyKind, {4}},
    };
}

// Names the emulated GPU leaves to the host, including desktop-only ones.
constexpr GLenum hostNames[] = {
    GL_VIEWPORT,
    GL_MAX_DRAW_BUFFERS,
    GL_MAX_SAMPLES,
    GL_MAX_UNIFORM_BUFFER_BINDINGS,
    GL_MAX_ARRAY_TEXTURE_LAYERS,
    GL_MAX_ELEMENTS_INDICES,
    GL_UNPACK_ALIGNMENT,
    GL_DEPTH_RANGE,
    0x0D32, // GL_MAX_CLIP_DISTANCES
    0x0B11, // GL_POINT_SIZE
    0xFFFF, // no such name: the host's error
};

// The order in which each name is tried; kindName only labels traces.
constexpr Kind kinds[] = {integerKind, floatKind, booleanKind};

const char *kindName(Kind kind) {
    return kind == integerKind ? "integer" : kind == floatKind ? "float" : "boolean";
}

TEST_F(StateQueries, EmulatedNamesAnswerTheirKindsAndLeaveTheRestToTheHost) {
    // Screen settings of 0x0 make the screen-dependent entries of the table hold for the whole
    // test.
    const ScreenLimits unset(0, 0);
    for (const EmulatedName &name : emulatedNames()) {
        for (Kind kind : kinds) {
            SCOPED_TRACE(hex(name.pname) + " " + kindName(kind));
            // Kinds in the mask must give exactly the emulated answer with nothing written past it
            // and no error. Any other kind must give what the host gives for the same name, errors
            // included.
            if (name.kinds & kind) {
                EXPECT_EQ(query(kind, name.pname, false), emulatedAnswer(kind, name.values));
            } else {
                const Answer onHost = query(kind, name.pname, true);
                Answer answer;
                // The ES call runs inside logged, which returns the text it logged; that text is
                // dropped here, since only the answer and the error are compared.
                logged([&] { answer = query(kind, name.pname, false); });
                EXPECT_EQ(answer, onHost);
            }
        }
        // The shared lookup answers exactly the integer names, writes what
        // glGetIntegerv writes, and leaves the error state alone.
        GLint values[bufferSize];
        // The sentinel fill shows whether the lookup writes anything when it declines a name.
        std::fill(std::begin(values), std::end(values), static_cast<GLint>(unwritten));
        const bool answered = getEmulatedInteger(name.pname, values);
        // Only names whose mask includes integerKind are answered, so the float-only tessellation
        // defaults are declined although they are emulated.
        EXPECT_EQ(answered, (name.kinds & integerKind) != 0) << hex(name.pname);
        const Answer expected =
            answered ? emulatedAnswer(integerKind, name.values) : emulatedAnswer(integerKind, {});
        EXPECT_TRUE(std::equal(std::begin(values), std::end(values), expected.values.begin()))
            << hex(name.pname);
        // The lookup must not raise a host error; reading the error here also clears it for the
        // next name.
        EXPECT_EQ(host.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // Names left to the host must match the host on every kind, including the unknown 0xFFFF,
    // whose error must come through unchanged.
    for (GLenum pname : hostNames) {
        for (Kind kind : kinds) {
            SCOPED_TRACE(hex(pname) + " " + kindName(kind));
            const Answer onHost = query(kind, pname, true);
            Answer answer;
            logged([&] { answer = query(kind, pname, false); });
            EXPECT_EQ(answer, onHost);
        }
        // A declined name must not touch the output, so a null pointer is passed here.
        EXPECT_FALSE(getEmulatedInteger(pname, nullptr)) << hex(pname);
    }
}

TEST_F(StateQueries, IntegerOnlyNamesAreTheHostsForTheOtherQueries) {
    // The host's own limit shows through glGetFloatv.
    ASSERT_NE(hostInteger(GL_MAX_COLOR_ATTACHMENTS), 4) << "the host must differ to tell";
    GLint attachments = 0;
    glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS, &attachments);
    EXPECT_EQ(attachments, 4);
    GLfloat asFloat = 0;
    glGetFloatv(GL_MAX_COLOR_ATTACHMENTS, &asFloat);
    // GL_MAX_COLOR_ATTACHMENTS is emulated only for integers, so the float query yields the host's
    // own limit.
    EXPECT_EQ(asFloat, static_cast<GLfloat>(hostInteger(GL_MAX_COLOR_ATTACHMENTS)));
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(StateQueries, AnsweredNamesTolerateNullAndLogNothing) {
    // Names the emulation answers must not write through a null pointer or log anything, and must
    // leave no error.
    EXPECT_EQ(logged([] {
                  glGetIntegerv(GL_MAX_TEXTURE_SIZE, nullptr);
                  glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, nullptr);
                  glGetBooleanv(GL_COMPRESSED_TEXTURE_FORMATS, nullptr);
              }),
              "");
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(StateQueries, HostErrorsAreCheckedUnderTheQuerysName) {
    GLint integer = 0;
    GLfloat real = 0;
    GLboolean boolean = 0;
    // Each case passes all three out-pointers but uses only the one its query needs, so one
    // function-pointer type serves all three queries.
    const struct {
        const char *entryPoint;
        void (*call)(GLint *, GLfloat *, GLboolean *);
    } cases[] = {
        {"glGetIntegerv", [](GLint *i, GLfloat *, GLboolean *) { glGetIntegerv(0xFFFF, i); }},
        {"glGetFloatv", [](GLint *, GLfloat *f, GLboolean *) { glGetFloatv(0xFFFF, f); }},
        {"glGetBooleanv", [](GLint *, GLfloat *, GLboolean *b) { glGetBooleanv(0xFFFF, b); }},
    };
    for (const auto &c : cases) {
        // The host's error for the unknown name 0xFFFF must be logged under the ES entry point the
        // caller used, and still be returned by glGetError afterwards.
        EXPECT_EQ(logged([&] { c.call(&integer, &real, &boolean); }),
                  errorLine("GL_INVALID_ENUM", c.entryPoint));
        EXPECT_EQ(glGetError(), GL_INVALID_ENUM) << c.entryPoint;
    }
}

// ---- Limits that follow the screen-size settings ----

struct ScreenCase {
    // Screen settings, then the expected viewport limits and renderbuffer limit.
    int screenWidth, screenHeight;
    GLint viewportWidth, viewportHeight, renderbufferSize;
};

// When both sides are positive, the viewport limits are the screen size and the renderbuffer limit
// is the larger side: 800x480 and 480x800 both give 800, and 8192x16 gives 8192, above the
// default. A zero or negative side makes all three fall back to 4096.
constexpr ScreenCase screenCases[] = {
    {800, 480, 800, 480, 800},  {480, 800, 480, 800, 800}, {800, 0, 4096, 4096, 4096},
    {0, 480, 4096, 4096, 4096}, {0, 0, 4096, 4096, 4096},  {-800, 480, 4096, 4096, 4096},
    {8192, 16, 8192, 16, 8192},
};

void expectScreenLimits(const ScreenCase &c) {
    // The third entry is a sentinel, checking that GL_MAX_VIEWPORT_DIMS writes exactly two values.
    GLint dims[3] = {-1, -1, -1};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    EXPECT_EQ(dims[0], c.viewportWidth);
    EXPECT_EQ(dims[1], c.viewportHeight);
    EXPECT_EQ(dims[2], -1);
    GLfloat floatDims[2] = {};
    glGetFloatv(GL_MAX_VIEWPORT_DIMS, floatDims);
    EXPECT_EQ(floatDims[0], static_cast<GLfloat>(c.viewportWidth));
    EXPECT_EQ(floatDims[1], static_cast<GLfloat>(c.viewportHeight));
    GLint renderbuffer = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    EXPECT_EQ(renderbuffer, c.renderbufferSize);
    GLboolean booleans[2] = {};
    glGetBooleanv(GL_MAX_VIEWPORT_DIMS, booleans);
    // Both limits are non-zero, so the boolean query reports GL_TRUE for each.
    EXPECT_EQ(booleans[0], GL_TRUE);
    EXPECT_EQ(booleans[1], GL_TRUE);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);

    // glViewport checks against the same limits.
    glViewport(0, 0, c.viewportWidth, c.viewportHeight);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    // One past either limit must be refused with GL_INVALID_VALUE, while the limits themselves are
    // accepted.
    glViewport(0, 0, c.viewportWidth + 1, 1);
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
    glViewport(0, 0, 1, c.viewportHeight + 1);
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
    // Leaves a small viewport in place so the oversized viewports set here do not carry into later
    // tests.
    glViewport(0, 0, 160, 120);
}

TEST_F(StateQueries, ScreenSettingsSetTheViewportAndRenderbufferLimits) {
    for (const ScreenCase &c : screenCases) {
        SCOPED_TRACE(std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight));
        // Each case sets its limits for one iteration only; the destructor restores the loaded
        // ones before the next case.
        const ScreenLimits limits(c.screenWidth, c.screenHeight);
        // The stored constant must follow the settings as well as the query's answer.
        EXPECT_EQ(g_esTable.constants.maxRenderbufferSize, c.renderbufferSize);
        expectScreenLimits(c);
    }
}

// Runs only in the CTest entries that point ES_CONTROL_FILE at one of the settings files
// of tests/host/data: the library reads them when it is loaded.
using LoadedSettings = StateQueries;

TEST_F(LoadedSettings, ScreenLimits) {
    const struct {
        const char *file;
        ScreenCase screen;
    } cases[] = {
        {"screen_800x480.conf", {800, 480, 800, 480, 800}},
        {"screen_800x0.conf", {800, 0, 4096, 4096, 4096}},
    };
    // The case is picked by the end of the path, so "/any/dir/screen_800x0.conf" selects the 800x0
    // case.
    const char *path = std::getenv("ES_CONTROL_FILE");
    const std::string file = path ? path : "";
    for (const auto &c : cases) {
        const std::string name = c.file;
        // Paths shorter than the file name cannot end with it; the length test also keeps the
        // compare offset from going negative.
        if (file.size() < name.size() || file.compare(file.size() - name.size(), name.size(), name))
            continue;
        // These settings must already hold when the test starts, because nothing in this test
        // reads them.
        ASSERT_EQ(emulatorSettings.screenWidth, c.screen.screenWidth) << "not read at load";
        ASSERT_EQ(emulatorSettings.screenHeight, c.screen.screenHeight) << "not read at load";
        expectScreenLimits(c.screen);
        return;
    }
    // Without a matching ES_CONTROL_FILE the test is skipped rather than failed, so it is harmless
    // in the plain test run.
    GTEST_SKIP() << "needs ES_CONTROL_FILE naming a settings file of tests/host/data";
}

// ---- Names answered from the host framebuffer ----

// A framebuffer object with one colour renderbuffer of `format`, bound for drawing.
struct ColorFramebuffer {
    // The objects are created and bound on the host, so the ES queries see the host framebuffer
    // binding and its 16x16 colour buffer.
    GLuint framebuffer = 0, renderbuffer = 0;
    explicit ColorFramebuffer(GLenum format) {
        host.glGenFramebuffers(1, &framebuffer);
        host.glGenRenderbuffers(1, &renderbuffer);
        host.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        host.glRenderbufferStorage(GL_RENDERBUFFER, format, 16, 16);
        host.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        host.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                       renderbuffer);
    }
    // Rebinding the default framebuffer before deleting keeps later tests on the window's
    // framebuffer.
    ~ColorFramebuffer() {
        host.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        host.glDeleteFramebuffers(1, &framebuffer);
        host.glDeleteRenderbuffers(1, &renderbuffer);
    }
};

// Only a 5/6/5 colour buffer gets the packed type with GL_RGB; every other case here gets
// GL_UNSIGNED_BYTE with GL_RGBA.
TEST_F(StateQueries, ColorReadFormatFollowsTheFramebuffersBits) {
    const struct {
        GLenum format;
        GLint type, readFormat;
    } cases[] = {
        {GL_RGB565, GL_UNSIGNED_SHORT_5_6_5, GL_RGB},
        {GL_RGBA8, GL_UNSIGNED_BYTE, GL_RGBA},
        {GL_RGB5_A1, GL_UNSIGNED_BYTE, GL_RGBA}, // 5/5/5/1 is not the packed case
        {GL_RGBA4, GL_UNSIGNED_BYTE, GL_RGBA},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(hex(c.format));
        const ColorFramebuffer framebuffer(c.format);
        GLint type = 0, readFormat = 0;
        glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &type);
        glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(readFormat, c.readFormat);
        GLfloat typeAsFloat = 0;
        glGetFloatv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &typeAsFloat);
        EXPECT_EQ(typeAsFloat, static_cast<GLfloat>(c.type));
        GLboolean asBoolean[2] = {GL_FALSE, GL_FALSE};
        // Both values are non-zero enums, so the boolean queries give GL_TRUE.
        glGetBooleanv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &asBoolean[0]);
        glGetBooleanv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &asBoolean[1]);
        EXPECT_EQ(asBoolean[0], GL_TRUE);
        EXPECT_EQ(asBoolean[1], GL_TRUE);
        EXPECT_EQ(glGetError(), GL_NO_ERROR);
    }
}

TEST_F(StateQueries, DrawBuffersOfTheDefaultFramebufferAreFrontOrBack) {
    // What the host reports is what it was given; ES has only GL_FRONT and GL_BACK.
    const struct {
        // The host setting passed to glDrawBuffer, and what ES must report for GL_DRAW_BUFFER0.
        GLenum hostDrawBuffer, drawBuffer0;
    } cases[] = {
        {backLeft, GL_BACK}, {frontLeft, GL_FRONT},   {GL_BACK, GL_BACK}, {GL_FRONT, GL_FRONT},
        {GL_NONE, GL_NONE},  {frontAndBack, GL_BACK}, // no ES name: the default buffer
        {left, GL_BACK},
    };
    // Left-side names become GL_FRONT or GL_BACK, GL_NONE stays GL_NONE, and names with no ES
    // equivalent such as GL_FRONT_AND_BACK and GL_LEFT report GL_BACK.
    for (const auto &c : cases) {
        SCOPED_TRACE(hex(c.hostDrawBuffer));
        host.glDrawBuffer(c.hostDrawBuffer);
        // Confirms the host stored the raw name, so any mapping seen below comes from the ES
        // layer.
        ASSERT_EQ(hostInteger(GL_DRAW_BUFFER0), static_cast<GLint>(c.hostDrawBuffer));
        GLint value[2] = {-1, -1};
        glGetIntegerv(GL_DRAW_BUFFER0, value);
        EXPECT_EQ(value[0], static_cast<GLint>(c.drawBuffer0));
        // The second entry is a sentinel, checking that only one value is written.
        EXPECT_EQ(value[1], -1);
        GLfloat asFloat = -1;
        glGetFloatv(GL_DRAW_BUFFER0, &asFloat);
        EXPECT_EQ(asFloat, static_cast<GLfloat>(c.drawBuffer0));
        // The boolean query is the host's.
        GLboolean asBoolean = 0x5A;
        glGetBooleanv(GL_DRAW_BUFFER0, &asBoolean);
        // The boolean answer comes from the host's raw value, so it is true unless the setting is
        // GL_NONE.
        EXPECT_EQ(asBoolean, c.hostDrawBuffer != GL_NONE ? GL_TRUE : GL_FALSE);
        GLint second = -1;
        glGetIntegerv(GL_DRAW_BUFFER1, &second);
        // Only draw buffer 0 is set on the default framebuffer, so draw buffer 1 must read
        // GL_NONE.
        EXPECT_EQ(second, GL_NONE);
        EXPECT_EQ(glGetError(), GL_NO_ERROR);
    }
    // Puts back the back buffer for later tests.
    host.glDrawBuffer(GL_BACK);
}

TEST_F(StateQueries, DrawBuffersOfAFramebufferObjectAreItsAttachments) {
    // The constructor binds the framebuffer; the second renderbuffer is attached to it as
    // attachment 1.
    const ColorFramebuffer framebuffer(GL_RGBA8);
    GLuint second = 0;
    host.glGenRenderbuffers(1, &second);
    host.glBindRenderbuffer(GL_RENDERBUFFER, second);
    host.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 16, 16);
    host.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_RENDERBUFFER, second);

    const struct {
        GLenum hostBuffers[2];
        GLint drawBuffers[2];
    } cases[] = {
        {{GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1},
         {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1}},
        {{GL_NONE, GL_COLOR_ATTACHMENT1}, {GL_NONE, GL_COLOR_ATTACHMENT1}},
        // Desktop GL lets draw buffer i name another attachment; ES shows attachment i.
        {{GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT0},
         {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1}},
    };
    // Any attachment the host names for draw buffer i is reported as GL_COLOR_ATTACHMENT0 + i;
    // GL_NONE stays GL_NONE.
    for (const auto &c : cases) {
        SCOPED_TRACE(hex(c.hostBuffers[0]) + " " + hex(c.hostBuffers[1]));
        host.glDrawBuffers(2, c.hostBuffers);
        // Confirms the host accepted the setting before the ES mapping is checked.
        ASSERT_EQ(host.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        for (int i = 0; i < 2; ++i) {
            GLint value = -1;
            glGetIntegerv(GL_DRAW_BUFFER0 + i, &value);
            EXPECT_EQ(value, c.drawBuffers[i]) << i;
            GLfloat asFloat = -1;
            glGetFloatv(GL_DRAW_BUFFER0 + i, &asFloat);
            EXPECT_EQ(asFloat, static_cast<GLfloat>(c.drawBuffers[i])) << i;
        }
        EXPECT_EQ(glGetError(), GL_NO_ERROR);
    }
    // The second renderbuffer is deleted here; the framebuffer and first renderbuffer go with the
    // ColorFramebuffer destructor when the test returns.
    host.glDeleteRenderbuffers(1, &second);
}

// ---- Entry points checked against the limits ----

TEST_F(StateQueries, IndexedBufferBindingsStopAtTheEmulatedLimits) {
    // One buffer gets 256 bytes of storage for all three targets, so a range of 0 to 64 is always
    // inside it.
    GLuint buffer = 0;
    host.glGenBuffers(1, &buffer);
    // Each target is unbound again, so the general binding starts at 0.
    for (GLenum target : {GL_ATOMIC_COUNTER_BUFFER, GL_SHADER_STORAGE_BUFFER, GL_UNIFORM_BUFFER}) {
        host.glBindBuffer(target, buffer);
        host.glBufferData(target, 256, nullptr, GL_STATIC_DRAW);
        host.glBindBuffer(target, 0);
    }
    const struct {
        GLenum target, binding;
        GLuint index;
        bool ranged;
        GLenum error;
    } cases[] = {
        {GL_ATOMIC_COUNTER_BUFFER, GL_ATOMIC_COUNTER_BUFFER_BINDING, 8, false, GL_INVALID_VALUE},
        {GL_ATOMIC_COUNTER_BUFFER, GL_ATOMIC_COUNTER_BUFFER_BINDING, 8, true, GL_INVALID_VALUE},
        {GL_ATOMIC_COUNTER_BUFFER, GL_ATOMIC_COUNTER_BUFFER_BINDING, 0xFFFFFFFF, false,
         GL_INVALID_VALUE},
        {GL_ATOMIC_COUNTER_BUFFER, GL_ATOMIC_COUNTER_BUFFER_BINDING, 7, false, GL_NO_ERROR},
        {GL_SHADER_STORAGE_BUFFER, GL_SHADER_STORAGE_BUFFER_BINDING, 8, false, GL_INVALID_VALUE},
        {GL_SHADER_STORAGE_BUFFER, GL_SHADER_STORAGE_BUFFER_BINDING, 8, true, GL_INVALID_VALUE},
        {GL_SHADER_STORAGE_BUFFER, GL_SHADER_STORAGE_BUFFER_BINDING, 7, true, GL_NO_ERROR},
        // Other targets keep the host's limits.
        {GL_UNIFORM_BUFFER, GL_UNIFORM_BUFFER_BINDING, 8, false, GL_NO_ERROR},
        {GL_UNIFORM_BUFFER, GL_UNIFORM_BUFFER_BINDING, 8, true, GL_NO_ERROR},
    };
    // Index 8 is refused for atomic counter and shader storage buffers, which the emulation limits
    // to 8 bindings, and so is 0xFFFFFFFF. Index 7 is accepted. Uniform buffers still accept 8.
    for (const auto &c : cases) {
        SCOPED_TRACE(hex(c.target) + " index " + std::to_string(c.index) +
                     (c.ranged ? " range" : " base"));
        // Clearing the general binding first lets the check below tell whether this call reached
        // the host.
        host.glBindBuffer(c.target, 0);
        const char *entryPoint = c.ranged ? "glBindBufferRange" : "glBindBufferBase";
        const std::string log = logged([&] {
            if (c.ranged)
                glBindBufferRange(c.target, c.index, buffer, 0, 64);
            else
                glBindBufferBase(c.target, c.index, buffer);
        });
        // GL_NO_ERROR is 0, so c.error used as a condition means the call is refused; refused
        // calls must log one GL_INVALID_VALUE line under their entry point.
        EXPECT_EQ(log, c.error ? errorLine("GL_INVALID_VALUE", entryPoint) : "");
        EXPECT_EQ(glGetError(), c.error);
        // Binding an indexed point binds the general one too; a refused call reaches
        // no host binding at all.
        EXPECT_EQ(hostInteger(c.binding), c.error ? 0 : static_cast<GLint>(buffer));
        if (!c.error) {
            GLint indexed = 0;
            host.glGetIntegeri_v(c.binding, c.index, &indexed);
            EXPECT_EQ(indexed, static_cast<GLint>(buffer));
        }
    }
    host.glDeleteBuffers(1, &buffer);
}

TEST_F(StateQueries, UnbindingARangeIgnoresItsOffsetAndSize) {
    GLuint buffer = 0;
    host.glGenBuffers(1, &buffer);
    host.glBindBuffer(GL_UNIFORM_BUFFER, buffer);
    host.glBufferData(GL_UNIFORM_BUFFER, 256, nullptr, GL_STATIC_DRAW);
    // Index 2 starts bound, so the unbinding call below has something to remove.
    host.glBindBufferBase(GL_UNIFORM_BUFFER, 2, buffer);

    // With buffer 0 the call unbinds, so the odd offset and the negative size must not be refused.
    glBindBufferRange(GL_UNIFORM_BUFFER, 2, 0, 3, -1);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    GLint indexed = -1;
    host.glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 2, &indexed);
    EXPECT_EQ(indexed, 0);
    // A buffer keeps its range checked by the host.
    glBindBufferRange(GL_UNIFORM_BUFFER, 2, buffer, 0, -1);
    // A negative size with a real buffer reaches the host, which refuses it with GL_INVALID_VALUE.
    EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
    host.glDeleteBuffers(1, &buffer);
}

// The 4096 limit is the emulated GL_MAX_TEXTURE_SIZE: 4096x4096 is accepted, and one more in
// either dimension gives GL_INVALID_VALUE. Each call asks for 4 samples.
TEST_F(StateQueries, MultisampleStorageTakesRenderableFormatsWithinTheTextureLimit) {
    const struct {
        GLenum target, format;
        GLsizei width, height;
        GLenum error;
    } cases[] = {
        {GL_TEXTURE_2D_MULTISAMPLE, GL_RGBA8, 64, 32, GL_NO_ERROR},
        {GL_TEXTURE_2D_MULTISAMPLE, GL_RGB565, 64, 32, GL_NO_ERROR},
        {GL_TEXTURE_2D_MULTISAMPLE, GL_R16F, 64, 32, GL_NO_ERROR},
        {GL_TEXTURE_2D_MULTISAMPLE, GL_RGBA8UI, 64, 32, GL_NO_ERROR},
        {GL_TEXTURE_2D_MULTISAMPLE, GL_DEPTH_COMPONENT16, 64, 32, GL_NO_ERROR},
        {GL_TEXTURE_2D_MULTISAMPLE, GL_DEPTH32F_STENCIL8, 64, 32, GL_NO_ERROR},
        {GL_TEXTURE_2D_MULTISAMPLE, GL_RGBA8, 4096, 4096, GL_NO_ERROR},
        {GL_TEXTURE_2D_MULTISAMPLE, GL_RGBA8, 4097, 16, GL_INVALID_VALUE},
        {GL_TEXTURE_2D_MULTISAMPLE, GL_RGBA8, 16, 4097, GL_INVALID_VALUE},
        // Unsized formats and formats the emulated GPU cannot render to.
        {GL_TEXTURE_2D_MULTISAMPLE, GL_RGBA, 64, 32, GL_INVALID_ENUM},
        {GL_TEXTURE_2D_MULTISAMPLE, GL_RGB, 64, 32, GL_INVALID_ENUM},
        {GL_TEXTURE_2D_MULTISAMPLE, GL_DEPTH_COMPONENT24, 64, 32, GL_INVALID_ENUM},
        {GL_TEXTURE_2D_MULTISAMPLE, GL_RGB8I, 64, 32, GL_INVALID_ENUM},
        {GL_TEXTURE_2D_MULTISAMPLE_ARRAY, GL_RGBA8, 64, 32, GL_INVALID_ENUM},
        {GL_TEXTURE_2D, GL_RGBA8, 64, 32, GL_INVALID_ENUM},
        // The size is checked first.
        {GL_TEXTURE_2D, GL_RGBA, 8192, 32, GL_INVALID_VALUE},
    };
    // Each case gets a fresh texture bound to GL_TEXTURE_2D_MULTISAMPLE, so storage left by one
    // case cannot affect the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(hex(c.target) + " " + hex(c.format) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        GLuint texture = 0;
        host.glGenTextures(1, &texture);
        host.glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, texture);
        const std::string log = logged(
            [&] { glTexStorage2DMultisample(c.target, 4, c.format, c.width, c.height, GL_TRUE); });
        EXPECT_EQ(glGetError(), c.error);
        // An accepted call must not log anything checked here; a refused one must log its error's
        // name under glTexStorage2DMultisample.
        if (c.error) {
            EXPECT_EQ(log, errorLine(esErrorName(c.error), "glTexStorage2DMultisample"));
        }
        // Only an accepted call gives the bound texture its storage.
        GLint immutable = -1;
        // The immutable-format flag is read from the multisample binding, so refused calls,
        // including those naming another target, must leave it GL_FALSE.
        host.glGetTexParameteriv(GL_TEXTURE_2D_MULTISAMPLE, GL_TEXTURE_IMMUTABLE_FORMAT,
                                 &immutable);
        EXPECT_EQ(immutable, c.error ? GL_FALSE : GL_TRUE);
        // Unbinding before deleting leaves the multisample binding empty for the next case.
        host.glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        host.glDeleteTextures(1, &texture);
    }
}

// A plain TEST, so the StateQueries suite set-up does not run; isColorRenderable is checked on
// format and type alone.
TEST(ColorRenderable, FormatsAndTheUnsizedTypeRule) {
    const struct {
        GLenum format, type;
        bool renderable;
    } cases[] = {
        {GL_RGBA, GL_UNSIGNED_BYTE, true},
        {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true},
        {GL_RGBA, GL_FLOAT, false},
        {GL_RGB, GL_FLOAT, false},
        {GL_RGBA8, GL_FLOAT, true},       // sized formats do not look at the type
        {0x8050, GL_UNSIGNED_BYTE, true}, // GL_RGB5
        {GL_RGB8, GL_UNSIGNED_BYTE, true},
        {GL_RGBA4, GL_UNSIGNED_BYTE, true},
        {GL_RGB5_A1, GL_UNSIGNED_BYTE, true},
        {GL_RGB10_A2, GL_UNSIGNED_BYTE, true},
        {0x805A, GL_UNSIGNED_BYTE, false}, // GL_RGBA12
        {GL_R8, GL_UNSIGNED_BYTE, true},
        {GL_RG8, GL_UNSIGNED_BYTE, true},
        {0x822A, GL_UNSIGNED_BYTE, false}, // GL_R16
        {0x822C, GL_UNSIGNED_BYTE, false}, // GL_RG16
        {GL_R16F, GL_UNSIGNED_BYTE, true},
        {GL_RG32UI, GL_UNSIGNED_BYTE, true},
        {0x823D, GL_UNSIGNED_BYTE, false},
        {GL_RGBA32F, GL_FLOAT, true},
        {GL_RGB32F, GL_FLOAT, false},
        {GL_RGBA16F, GL_FLOAT, true},
        {GL_RGB16F, GL_FLOAT, false},
        {GL_R11F_G11F_B10F, GL_FLOAT, true},
        {GL_SRGB8_ALPHA8, GL_UNSIGNED_BYTE, true},
        {GL_SRGB8, GL_UNSIGNED_BYTE, false},
        {GL_RGB565, GL_UNSIGNED_BYTE, true},
        {GL_RGBA32UI, GL_UNSIGNED_INT, true},
        {GL_RGB32UI, GL_UNSIGNED_INT, false},
        {GL_RGBA16UI, GL_UNSIGNED_BYTE, true},
        {GL_RGBA8UI, GL_UNSIGNED_BYTE, true},
        {GL_RGBA32I, GL_UNSIGNED_BYTE, true},
        {GL_RGBA16I, GL_UNSIGNED_BYTE, true},
        {GL_RGBA8I, GL_UNSIGNED_BYTE, true},
        {GL_RGB8I, GL_UNSIGNED_BYTE, false},
        {GL_RGB10_A2UI, GL_UNSIGNED_BYTE, true},
        {GL_LUMINANCE8_EXT, GL_UNSIGNED_BYTE, false},
        {GL_ALPHA, GL_UNSIGNED_BYTE, false},
        {GL_DEPTH_COMPONENT16, GL_UNSIGNED_SHORT, false},
    };
    // Unsized formats depend on the type: RGBA with GL_UNSIGNED_BYTE is renderable, but RGBA with
    // GL_FLOAT is not. Sized formats ignore the type, so GL_RGBA8 with GL_FLOAT is renderable.
    // Most three-channel float, integer and sRGB formats are refused here, while GL_RGB8,
    // GL_RGB565 and GL_R11F_G11F_B10F are accepted.
    for (const auto &c : cases)
        EXPECT_EQ(isColorRenderable(c.format, c.type), c.renderable)
            << hex(c.format) << " " << hex(c.type);
}

} // namespace
