// The EGL config table, enumeration, choice (matching, validation, scoring, order) and
// attribute queries, on a 16- and a 32-bit desktop, without a display.
#include "configs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using egl::ConfigField;

// Distinct from every error code these calls write, so an error variable that still holds it after
// a call proves the call recorded nothing.
constexpr EGLint noError = 0x7777; // never an EGL code: shows an untouched error

// Turns handles back into ids through configIdOf so that results compare as plain id lists; it
// reads exactly count entries, so count must not exceed the array it is given.
std::vector<int> idsOf(const EGLConfig *configs, EGLint count) {
    std::vector<int> ids;
    for (EGLint i = 0; i < count; ++i) ids.push_back(egl::configIdOf(configs[i]));
    return ids;
}

// Every attribute a config answers, for configs 1 (32-bit, single-sampled) and 7
// (16-bit, multisampled), written out from the design rather than from the table.
struct AttributeCase {
    EGLint attribute;
    // Expected answers for config 1 and config 7, in that order; the test pairs them with those
    // ids.
    EGLint config1, config7;
};
// One row for each attribute getConfigAttrib answers; the static_assert in the test below fails
// when a row is added or removed without updating the count.
constexpr AttributeCase attributeCases[] = {
    {EGL_BUFFER_SIZE, 32, 16},
    {EGL_RED_SIZE, 8, 5},
    {EGL_GREEN_SIZE, 8, 6},
    {EGL_BLUE_SIZE, 8, 5},
    {EGL_LUMINANCE_SIZE, 0, 0},
    {EGL_ALPHA_SIZE, 8, 0},
    {EGL_ALPHA_MASK_SIZE, 0, 0},
    {EGL_BIND_TO_TEXTURE_RGB, 0, 0},
    {EGL_BIND_TO_TEXTURE_RGBA, 0, 0},
    {EGL_COLOR_BUFFER_TYPE, EGL_RGB_BUFFER, EGL_RGB_BUFFER},
    {EGL_CONFIG_CAVEAT, EGL_NONE, EGL_NONE},
    {EGL_CONFIG_ID, 1, 7},
    {EGL_CONFORMANT, 0x44, 0x44},
    {EGL_DEPTH_SIZE, 24, 24},
    {EGL_LEVEL, 0, 0},
    {EGL_MAX_PBUFFER_WIDTH, 0, 0},
    {EGL_MAX_PBUFFER_HEIGHT, 0, 0},
    {EGL_MAX_PBUFFER_PIXELS, 0, 0},
    {EGL_MAX_SWAP_INTERVAL, 1, 1},
    {EGL_MIN_SWAP_INTERVAL, 0, 0},
    {EGL_NATIVE_RENDERABLE, 0, 0},
    {EGL_NATIVE_VISUAL_ID, 0, 0}, // no display to ask
    {EGL_NATIVE_VISUAL_TYPE, EGL_NONE, EGL_NONE},
    {EGL_RENDERABLE_TYPE, 0x44, 0x44},
    {EGL_SAMPLE_BUFFERS, 0, 1},
    {EGL_SAMPLES, 0, 4},
    {EGL_STENCIL_SIZE, 8, 8},
    {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_WINDOW_BIT},
    {EGL_TRANSPARENT_TYPE, EGL_NONE, EGL_NONE},
    {EGL_TRANSPARENT_RED_VALUE, 0, 0},
    {EGL_TRANSPARENT_GREEN_VALUE, 0, 0},
    {EGL_TRANSPARENT_BLUE_VALUE, 0, 0},
};

// Each row is queried on both configs with a null display. The value starts at -12345, so a call
// that returns true without storing is caught, and the error starts at noError, so a write on
// success is caught.
TEST(EglConfigs, EveryAttributeAnswersFromTheTable) {
    static_assert(std::size(attributeCases) == 32);
    for (const AttributeCase &c : attributeCases) {
        for (auto [id, expected] : {std::pair{1, c.config1}, std::pair{7, c.config7}}) {
            EGLint value = -12345, error = noError;
            EXPECT_EQ(
                egl::getConfigAttrib(nullptr, egl::configHandle(id), c.attribute, &value, error),
                EGL_TRUE)
                << std::hex << c.attribute;
            EXPECT_EQ(value, expected)
                << "config " << id << " attribute 0x" << std::hex << c.attribute;
            EXPECT_EQ(error, noError);
        }
    }
}

// The attribute of each field position, as the layout numbers them.
TEST(EglConfigs, FieldAttributes) {
    // Positions 0 to 31 hold attribute codes and the trailing zero entries have no attribute, so
    // only the first 32 positions can be looked up in reverse below.
    const std::array<EGLint, egl::configFieldCount> expected = {
        0x3020, 0x3024, 0x3023, 0x3022, 0x303D, 0x3021, 0x303E, 0x3039, 0x303A,
        0x303F, 0x3027, 0x3028, 0x3042, 0x3025, 0x3029, 0x302C, 0x302A, 0x302B,
        0x303C, 0x303B, 0x302D, 0x302E, 0x302F, 0x3040, 0x3032, 0x3031, 0x3026,
        0x3033, 0x3034, 0x3037, 0x3036, 0x3035, 0,      0,      0};
    EXPECT_EQ(egl::configFieldAttribute, expected);
    // configFieldOf must invert the table at every position that has an attribute. The zero
    // entries cannot be checked this way, because attribute 0 maps to -1.
    for (int field = 0; field < 32; ++field) EXPECT_EQ(egl::configFieldOf(expected[field]), field);
    // The surface defaults answer to no attribute, not even their own.
    for (EGLint attribute : {0, EGL_RENDER_BUFFER, EGL_VG_COLORSPACE, EGL_VG_ALPHA_FORMAT})
        EXPECT_EQ(egl::configFieldOf(attribute), -1) << attribute;
}

// configTable is indexed by config id from 1 to configCount, and index 0 holds the request
// template, so the loop starts at 1.
TEST(EglConfigs, ConfigsDifferOnlyInTheirShape) {
    struct Shape {
        EGLint buffer, red, green, blue, alpha, depth, stencil, sampleBuffers, samples;
    };
    // Row k describes config k+1. Ids 1 to 4 are single-sampled and 5 to 8 have one sample buffer
    // with 4 samples; odd ids have depth 24 and stencil 8, even ids depth 16 and no stencil; ids
    // 1, 2, 5 and 6 are 32-bit 8-8-8-8, and 3, 4, 7 and 8 are 16-bit 5-6-5.
    const Shape shapes[] = {
        {32, 8, 8, 8, 8, 24, 8, 0, 0}, {32, 8, 8, 8, 8, 16, 0, 0, 0}, {16, 5, 6, 5, 0, 24, 8, 0, 0},
        {16, 5, 6, 5, 0, 16, 0, 0, 0}, {32, 8, 8, 8, 8, 24, 8, 1, 4}, {32, 8, 8, 8, 8, 16, 0, 1, 4},
        {16, 5, 6, 5, 0, 24, 8, 1, 4}, {16, 5, 6, 5, 0, 16, 0, 1, 4},
    };
    const ConfigField shapeFields[] = {
        ConfigField::BufferSize,  ConfigField::RedSize,       ConfigField::GreenSize,
        ConfigField::BlueSize,    ConfigField::AlphaSize,     ConfigField::DepthSize,
        ConfigField::StencilSize, ConfigField::SampleBuffers, ConfigField::Samples,
    };
    for (int id = 1; id <= egl::configCount; ++id) {
        const Shape &s = shapes[id - 1];
        // Listed in the same order as shapeFields, so index i pairs a column with its expected
        // value.
        const EGLint expected[] = {s.buffer, s.red,     s.green,         s.blue,   s.alpha,
                                   s.depth,  s.stencil, s.sampleBuffers, s.samples};
        const egl::ConfigRecord &row = egl::configTable[id];
        for (size_t i = 0; i < std::size(shapeFields); ++i)
            EXPECT_EQ(row[shapeFields[i]], expected[i]) << "config " << id << " column " << i;
        EXPECT_EQ(row[ConfigField::ConfigId], id);
        // Everything else is common to all configs, including the surface defaults.
        egl::ConfigRecord common = row, first = egl::configTable[1];
        // Zeroing the shape columns and the id in copies of this row and of config 1 leaves only
        // the shared columns, so one compare of values covers every other field, the surface
        // defaults included.
        for (ConfigField f : shapeFields) common[f] = first[f] = 0;
        common[ConfigField::ConfigId] = first[ConfigField::ConfigId] = 0;
        EXPECT_EQ(common.values, first.values) << "config " << id;
    }
    // The surface defaults are checked only on config 1; the loop above shows every other config
    // holds the same values.
    const egl::ConfigRecord &first = egl::configTable[1];
    EXPECT_EQ(first[ConfigField::RenderBuffer], EGL_BACK_BUFFER);
    EXPECT_EQ(first[ConfigField::VgColorspace], EGL_VG_COLORSPACE_sRGB);
    EXPECT_EQ(first[ConfigField::VgAlphaFormat], EGL_VG_ALPHA_FORMAT_NONPRE);
}

// Row 0 is the template a request starts from before its attribute list overwrites fields, so
// these values decide what an empty list asks for.
TEST(EglConfigs, RequestTemplate) {
    const egl::ConfigRecord &r = egl::configTable[0];
    // These fields default to don't care, so a request that leaves them unset never excludes a
    // config through them.
    for (ConfigField f :
         {ConfigField::BindToTextureRgb, ConfigField::BindToTextureRgba, ConfigField::ConfigCaveat,
          ConfigField::ConfigId, ConfigField::MaxPbufferWidth, ConfigField::MaxPbufferHeight,
          ConfigField::MaxPbufferPixels, ConfigField::MaxSwapInterval, ConfigField::MinSwapInterval,
          ConfigField::TransparentRedValue, ConfigField::TransparentGreenValue,
          ConfigField::TransparentBlueValue})
        EXPECT_EQ(r[f], EGL_DONT_CARE) << static_cast<int>(f);
    EXPECT_EQ(r[ConfigField::ColorBufferType], EGL_RGB_BUFFER);
    EXPECT_EQ(r[ConfigField::Conformant], 0x44);
    EXPECT_EQ(r[ConfigField::RenderableType], 0x44);
    EXPECT_EQ(r[ConfigField::NativeVisualType], EGL_NONE);
    EXPECT_EQ(r[ConfigField::TransparentType], EGL_NONE);
    // Every config's surface type is the window bit alone, so this default matches all of them.
    EXPECT_EQ(r[ConfigField::SurfaceType], EGL_WINDOW_BIT);
    // Size fields at 0 admit every config as minimums. Samples is compared exactly (the "2
    // samples" case matches nothing), so the 0 default keeps multisampled configs 5 to 8 out of an
    // empty request.
    for (ConfigField f :
         {ConfigField::BufferSize, ConfigField::RedSize, ConfigField::GreenSize,
          ConfigField::BlueSize, ConfigField::LuminanceSize, ConfigField::AlphaSize,
          ConfigField::AlphaMaskSize, ConfigField::DepthSize, ConfigField::Level,
          ConfigField::NativeRenderable, ConfigField::NativeVisualId, ConfigField::SampleBuffers,
          ConfigField::Samples, ConfigField::StencilSize, ConfigField::RenderBuffer,
          ConfigField::VgColorspace, ConfigField::VgAlphaFormat})
        EXPECT_EQ(r[f], 0) << static_cast<int>(f);
}

TEST(EglConfigs, HandlesHoldTheId) {
    for (int id = 1; id <= egl::configCount; ++id)
        EXPECT_EQ(egl::configIdOf(egl::configHandle(id)), id);
    // A handle is the id itself as an address, so handle 3 is the pointer value 3.
    EXPECT_EQ(egl::configHandle(3), reinterpret_cast<EGLConfig>(uintptr_t(3)));
    // None of these is an id from 1 to 8. The top-bit-plus-one value would read as 1 if cut to 32
    // bits on a 64-bit build, so configIdOf has to judge the whole handle and not a narrowed copy.
    for (uintptr_t bad : {uintptr_t(0), uintptr_t(9), ~uintptr_t(0), ~uintptr_t(0) - 6,
                          (uintptr_t(1) << (sizeof(uintptr_t) * 8 - 1)) + 1})
        EXPECT_EQ(egl::configIdOf(reinterpret_cast<EGLConfig>(bad)), 0) << bad;
}

struct GetConfigsCase {
    // Selects the configs listed: 32 gives ids 1, 2, 5 and 6, 16 gives 3, 4, 7 and 8, and any
    // other depth gives none.
    int desktopDepth;
    bool withArray;
    EGLint configSize;
    std::vector<int> ids; // with the array: those written; without: ids.size() is the count
};

// Enumeration lists the configs of the desktop depth in ascending id order and stops at configSize
// when an array is passed; with no array only the count is written, whatever the size.
TEST(EglConfigs, GetConfigs) {
    const GetConfigsCase cases[] = {
        {32, false, 0, {1, 2, 5, 6}},
        {16, false, 0, {3, 4, 7, 8}},
        {32, false, -5, {1, 2, 5, 6}}, // the size only limits an array
        {32, true, 2, {1, 2}},
        {32, true, 8, {1, 2, 5, 6}},
        {32, true, 100, {1, 2, 5, 6}},
        {16, true, 3, {3, 4, 7}},
        {16, true, 4, {3, 4, 7, 8}},
        {32, true, 0, {}},
        {32, true, -1, {}},
        {24, true, 8, {}}, // no config has another depth
        {24, false, 0, {}},
    };
    for (const GetConfigsCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.desktopDepth << " array " << c.withArray
                                        << " size " << c.configSize);
        // Ten slots filled with a sentinel show any write past the count; no desktop has more than
        // four configs, so even a size of 100 stays inside the array.
        EGLConfig configs[10];
        const auto sentinel = reinterpret_cast<EGLConfig>(uintptr_t(0xDEAD));
        for (EGLConfig &config : configs) config = sentinel;
        EGLint count = -1;
        ASSERT_EQ(
            egl::getConfigs(c.desktopDepth, c.withArray ? configs : nullptr, c.configSize, &count),
            EGL_TRUE);
        // With an array, the count is the number stored, not the number available: a size of 2 at
        // depth 32 gives 2, not 4.
        EXPECT_EQ(count, EGLint(c.ids.size()));
        if (!c.withArray) continue;
        EXPECT_EQ(idsOf(configs, count), c.ids);
        for (size_t i = c.ids.size(); i < std::size(configs); ++i)
            EXPECT_EQ(configs[i], sentinel) << "written past the count at " << i;
    }
}

// The ids lists hold ints and -1 is never a config id, so a list of just this value can mark a
// rejected request.
constexpr EGLint invalid = -1; // expected ids of an invalid request

struct ChooseCase {
    const char *name;
    int desktopDepth;
    std::vector<EGLint> attribs; // EGL_NONE appended
    std::vector<int> ids;        // in order; {invalid} for a rejected request
};
// Gives googletest a readable description of a parameter instead of a byte dump in failure
// messages.
void PrintTo(const ChooseCase &c, std::ostream *os) {
    *os << c.name << " on " << c.desktopDepth;
}

class ChooseConfig : public testing::TestWithParam<ChooseCase> {};

TEST_P(ChooseConfig, ChoosesInScoreOrder) {
    const ChooseCase &c = GetParam();
    std::vector<EGLint> attribs = c.attribs;
    attribs.push_back(EGL_NONE);
    // Zeroed so that any slot left unwritten holds a null handle rather than an indeterminate
    // value.
    EGLConfig configs[10] = {};
    // count starts at -7, so a rejected request that still writes the count is caught.
    EGLint count = -7, error = noError;
    const EGLBoolean ok =
        egl::chooseConfig(c.desktopDepth, attribs.data(), configs, 10, &count, error);
    if (c.ids == std::vector<int>{invalid}) {
        EXPECT_EQ(ok, EGL_FALSE);
        EXPECT_EQ(error, EGL_BAD_PARAMETER);
        EXPECT_EQ(count, -7) << "the count of a rejected request is left alone";
        return;
    }
    ASSERT_EQ(ok, EGL_TRUE);
    EXPECT_EQ(error, noError) << "nothing to record on success";
    EXPECT_EQ(idsOf(configs, count), c.ids);

    // The same request without an array only counts.
    EGLint counted = -7;
    // error is reused here; the first call succeeded, so it still holds noError. A null array with
    // size 0 only counts the matches, and that count must equal the number stored above.
    EXPECT_EQ(egl::chooseConfig(c.desktopDepth, attribs.data(), nullptr, 0, &counted, error),
              EGL_TRUE);
    EXPECT_EQ(counted, count);
}

// Expected ids are in descending score order. For an empty request config 2 comes before config 1
// because its depth 16 adds 6000, and its stencil 0 scores 2000 where stencil 8 scores 4000, which
// leaves it 4001 ahead.
const ChooseCase chooseCases[] = {
    // The default request asks for exactly 0 samples: multisampled configs only when
    // asked for.
    {"empty list", 32, {}, {2, 1}},
    {"empty list", 16, {}, {4, 3}},
    {"RGB888 depth 24",
     32,
     {EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, 24},
     {1}},
    {"RGB888 depth 24",
     16,
     {EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, 24},
     {}},
    {"RGB565", 16, {EGL_RED_SIZE, 5, EGL_GREEN_SIZE, 6, EGL_BLUE_SIZE, 5}, {4, 3}},
    {"stencil 8", 32, {EGL_STENCIL_SIZE, 8}, {1}},
    {"stencil 8", 16, {EGL_STENCIL_SIZE, 8}, {3}},
    {"alpha 1", 16, {EGL_ALPHA_SIZE, 1}, {}},
    {"buffer size 24", 32, {EGL_BUFFER_SIZE, 24}, {2, 1}},
    {"buffer size 24", 16, {EGL_BUFFER_SIZE, 24}, {}},
    {"4 samples", 32, {EGL_SAMPLES, 4, EGL_SAMPLE_BUFFERS, 1}, {6, 5}},
    {"4 samples", 16, {EGL_SAMPLES, 4, EGL_SAMPLE_BUFFERS, 1}, {8, 7}},
    {"4 samples, depth 24", 32, {EGL_SAMPLES, 4, EGL_SAMPLE_BUFFERS, 1, EGL_DEPTH_SIZE, 24}, {5}},
    {"2 samples (exact)", 32, {EGL_SAMPLES, 2, EGL_SAMPLE_BUFFERS, 1}, {}},
    {"any samples", 32, {EGL_SAMPLES, EGL_DONT_CARE}, {2, 1, 6, 5}},
    {"any samples", 16, {EGL_SAMPLES, EGL_DONT_CARE}, {4, 3, 8, 7}},
    {"any samples, RGBA asked",
     32,
     {EGL_SAMPLES, EGL_DONT_CARE, EGL_RED_SIZE, 1, EGL_GREEN_SIZE, 1, EGL_BLUE_SIZE, 1,
      EGL_ALPHA_SIZE, 1},
     {2, 1, 6, 5}},
    // A config asked for by id comes back whatever the desktop and the other values.
    {"config id 3", 32, {EGL_CONFIG_ID, 3}, {3}},
    {"config id 6 ignores the rest", 16, {EGL_RED_SIZE, 8, EGL_CONFIG_ID, 6, EGL_SAMPLES, 0}, {6}},
    {"config id 9", 32, {EGL_CONFIG_ID, 9}, {}},
    {"config id don't care", 32, {EGL_CONFIG_ID, EGL_DONT_CARE}, {2, 1}},
    {"config id still validates", 32, {EGL_CONFIG_ID, 1, EGL_SAMPLE_BUFFERS, 2}, {invalid}},
    // Accepted and never compared.
    {"pbuffer limits, visual id",
     32,
     {EGL_MAX_PBUFFER_WIDTH, 99999, EGL_MAX_PBUFFER_HEIGHT, 99999, EGL_MAX_PBUFFER_PIXELS, 99999,
      EGL_NATIVE_VISUAL_ID, 42},
     {2, 1}},
    {"transparent colour",
     32,
     {EGL_TRANSPARENT_RED_VALUE, 7, EGL_TRANSPARENT_GREEN_VALUE, 7, EGL_TRANSPARENT_BLUE_VALUE, 7},
     {2, 1}},
    // Exact values.
    {"level 0", 32, {EGL_LEVEL, 0}, {2, 1}},
    {"level 1", 32, {EGL_LEVEL, 1}, {}},
    {"level don't care", 32, {EGL_LEVEL, EGL_DONT_CARE}, {invalid}},
    {"min swap 0, max swap 1", 32, {EGL_MIN_SWAP_INTERVAL, 0, EGL_MAX_SWAP_INTERVAL, 1}, {2, 1}},
    {"min swap 1", 32, {EGL_MIN_SWAP_INTERVAL, 1}, {}},
    {"max swap 2", 32, {EGL_MAX_SWAP_INTERVAL, 2}, {}},
    {"alpha mask 1", 32, {EGL_ALPHA_MASK_SIZE, 1}, {}},
    {"luminance 1", 32, {EGL_LUMINANCE_SIZE, 1}, {}},
    {"transparent RGB", 32, {EGL_TRANSPARENT_TYPE, EGL_TRANSPARENT_RGB}, {}},
    {"any transparency", 32, {EGL_TRANSPARENT_TYPE, EGL_DONT_CARE}, {2, 1}},
    {"bind RGB texture", 32, {EGL_BIND_TO_TEXTURE_RGB, EGL_TRUE}, {}},
    {"bind to texture", 32, {EGL_BIND_TO_TEXTURE_RGBA, EGL_TRUE}, {}},
    {"slow caveat", 32, {EGL_CONFIG_CAVEAT, EGL_SLOW_CONFIG}, {}},
    {"no caveat", 32, {EGL_CONFIG_CAVEAT, EGL_NONE}, {2, 1}},
    {"any caveat", 32, {EGL_CONFIG_CAVEAT, EGL_DONT_CARE}, {2, 1}},
    {"conformant ES2+ES3", 32, {EGL_CONFORMANT, 0x44}, {2, 1}},
    {"conformant any", 32, {EGL_CONFORMANT, EGL_DONT_CARE}, {2, 1}},
    {"conformant ES2 only (exact)", 32, {EGL_CONFORMANT, EGL_OPENGL_ES2_BIT}, {}},
    {"luminance buffer", 32, {EGL_COLOR_BUFFER_TYPE, EGL_LUMINANCE_BUFFER}, {}},
    {"any colour buffer", 32, {EGL_COLOR_BUFFER_TYPE, EGL_DONT_CARE}, {2, 1}},
    {"native renderable", 32, {EGL_NATIVE_RENDERABLE, EGL_TRUE}, {}},
    {"native visual type", 32, {EGL_NATIVE_VISUAL_TYPE, 4}, {}},
    {"any native visual type", 32, {EGL_NATIVE_VISUAL_TYPE, EGL_DONT_CARE}, {2, 1}},
    // Masks: every requested bit must be there.
    {"window surface", 32, {EGL_SURFACE_TYPE, EGL_WINDOW_BIT}, {2, 1}},
    {"any surface", 32, {EGL_SURFACE_TYPE, EGL_DONT_CARE}, {2, 1}},
    {"window and pbuffer", 32, {EGL_SURFACE_TYPE, EGL_WINDOW_BIT | EGL_PBUFFER_BIT}, {}},
    {"ES2", 32, {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT}, {2, 1}},
    {"ES3", 32, {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT_KHR}, {2, 1}},
    {"ES1", 32, {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT}, {}},
    {"ES1 and ES2", 32, {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT | EGL_OPENGL_ES2_BIT}, {}},
    {"no API", 32, {EGL_RENDERABLE_TYPE, 0}, {2, 1}},
    // Invalid requests.
    {"render buffer", 32, {EGL_RENDER_BUFFER, EGL_BACK_BUFFER}, {invalid}},
    {"VG colour space", 32, {EGL_VG_COLORSPACE, EGL_VG_COLORSPACE_sRGB}, {invalid}},
    {"VG alpha format", 32, {EGL_VG_ALPHA_FORMAT, EGL_VG_ALPHA_FORMAT_NONPRE}, {invalid}},
    {"unknown attribute", 32, {0x1234, 0}, {invalid}},
    {"attribute 0", 32, {0, 0}, {invalid}},
    {"match native pixmap", 32, {EGL_MATCH_NATIVE_PIXMAP, 0}, {invalid}},
    {"sample buffers 2", 32, {EGL_SAMPLE_BUFFERS, 2}, {invalid}},
    {"colour buffer type", 32, {EGL_COLOR_BUFFER_TYPE, 0x1234}, {invalid}},
    {"surface bit", 32, {EGL_SURFACE_TYPE, EGL_WINDOW_BIT | 0x80}, {invalid}},
    {"OpenGL API", 32, {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT}, {invalid}},
    {"OpenVG API", 32, {EGL_RENDERABLE_TYPE, EGL_OPENVG_BIT}, {invalid}},
    {"conformant OpenGL", 32, {EGL_CONFORMANT, EGL_OPENGL_BIT}, {invalid}},
    {"native renderable 2", 32, {EGL_NATIVE_RENDERABLE, 2}, {invalid}},
    {"caveat value", 32, {EGL_CONFIG_CAVEAT, EGL_SLOW_CONFIG + 7}, {invalid}},
    // Valid values written before an invalid one do not save the request.
    {"invalid after valid", 32, {EGL_RED_SIZE, 8, EGL_LEVEL, EGL_DONT_CARE}, {invalid}},
    {"last value wins", 32, {EGL_LEVEL, EGL_DONT_CARE, EGL_LEVEL, 0}, {2, 1}},
};

// The test name joins the case name, the depth and the index, with every non-alphanumeric
// character replaced by '_', because googletest parameter names allow only letters, digits and
// underscores. For example, case 2 becomes RGB888_depth_24_32_2; the index keeps repeated names
// unique.
INSTANTIATE_TEST_SUITE_P(EglConfigs, ChooseConfig, testing::ValuesIn(chooseCases),
                         [](const testing::TestParamInfo<ChooseCase> &info) {
                             std::string name;
                             for (const char *p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name + "_" + std::to_string(info.param.desktopDepth) + "_" +
                                    std::to_string(info.index);
                         });

// A null attribute list is treated like a list holding only EGL_NONE: the same two configs come
// back, in the same order as the "empty list" case at depth 32.
TEST(EglConfigs, ChooseConfigNullListIsTheEmptyList) {
    EGLConfig configs[4] = {};
    EGLint count = 0, error = noError;
    ASSERT_EQ(egl::chooseConfig(32, nullptr, configs, 4, &count, error), EGL_TRUE);
    EXPECT_EQ(idsOf(configs, count), (std::vector<int>{2, 1}));
    EXPECT_EQ(error, noError);
}

// configSize limits how many handles are stored, and the count reports the number stored, not the
// number of matches; zero and negative sizes store nothing and report 0, and the call still
// succeeds.
TEST(EglConfigs, ChooseConfigStoresAtMostTheArraySize) {
    const EGLint anySamples[] = {EGL_SAMPLES, EGL_DONT_CARE, EGL_NONE}; // 4 matches: 2 1 6 5
    struct Case {
        EGLint configSize;
        std::vector<int> ids;
    };
    const Case cases[] = {{4, {2, 1, 6, 5}}, {3, {2, 1, 6}}, {1, {2}}, {0, {}}, {-3, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.configSize);
        const auto sentinel = reinterpret_cast<EGLConfig>(uintptr_t(0xDEAD));
        EGLConfig configs[6] = {sentinel, sentinel, sentinel, sentinel, sentinel, sentinel};
        EGLint count = -7, error = noError;
        ASSERT_EQ(egl::chooseConfig(32, anySamples, configs, c.configSize, &count, error),
                  EGL_TRUE);
        EXPECT_EQ(count, EGLint(c.ids.size()));
        EXPECT_EQ(idsOf(configs, EGLint(c.ids.size())), c.ids);
        for (size_t i = c.ids.size(); i < std::size(configs); ++i)
            EXPECT_EQ(configs[i], sentinel) << "written past the count at " << i;
    }
}

// Without somewhere to write the count, the call fails with a bad parameter even when there is
// nothing else to check.
TEST(EglConfigs, ChooseConfigWithoutCountIsRejected) {
    EGLint error = noError;
    EXPECT_EQ(egl::chooseConfig(32, nullptr, nullptr, 0, nullptr, error), EGL_FALSE);
    EXPECT_EQ(error, EGL_BAD_PARAMETER);
}

struct ScoreCase {
    std::vector<EGLint> attribs;
    int id;
    EGLint score;
};

// buildRequest fills a record from the template and the list, and configScore rates one table row
// against it; a larger score sorts earlier.
TEST(EglConfigs, Scores) {
    const ScoreCase cases[] = {
        // id + stencil 0 + depth 16 + no sample buffers + buffer 32 + RGB buffer
        {{}, 2, 2 + 2000 + 6000 + 64000 + 256000 + 7168000},
        {{}, 1, 1 + 4000 + 64000 + 256000 + 7168000},
        {{}, 4, 4 + 2000 + 6000 + 64000 + 384000 + 7168000},
        {{}, 3, 3 + 4000 + 64000 + 384000 + 7168000},
        {{}, 6, 6 + 2000 + 6000 + 24000 + 256000 + 7168000},
        {{}, 5, 5 + 4000 + 24000 + 256000 + 7168000},
        // The colour sum counts only the components asked for (not 0, not don't care).
        {{EGL_RED_SIZE, 1}, 1, 7492001 + 3584000},                                      // 8
        {{EGL_RED_SIZE, 1, EGL_GREEN_SIZE, 1}, 1, 7492001 + 3136000},                   // 16
        {{EGL_RED_SIZE, 1, EGL_GREEN_SIZE, 1, EGL_BLUE_SIZE, 1}, 1, 7492001 + 2688000}, // 24
        {{EGL_RED_SIZE, 1, EGL_GREEN_SIZE, 1, EGL_BLUE_SIZE, 1, EGL_ALPHA_SIZE, 1},
         1,
         7492001 + 2240000},                                                            // 32
        {{EGL_RED_SIZE, 1, EGL_GREEN_SIZE, 1, EGL_BLUE_SIZE, 1}, 3, 7620003 + 3136000}, // 16
        {{EGL_RED_SIZE, EGL_DONT_CARE, EGL_GREEN_SIZE, 0}, 1, 7492001},
        {{EGL_RED_SIZE, 1, EGL_ALPHA_SIZE, 1}, 3, 7620003},               // 5: not a scored sum
        {{EGL_RED_SIZE, 1, EGL_LUMINANCE_SIZE, 1}, 1, 7492001 + 3584000}, // luminance 0
    };
    for (const ScoreCase &c : cases) {
        std::vector<EGLint> attribs = c.attribs;
        attribs.push_back(EGL_NONE);
        egl::ConfigRecord request;
        ASSERT_TRUE(egl::buildRequest(attribs.data(), request));
        EXPECT_EQ(egl::configScore(request, egl::configTable[c.id]), c.score)
            << "config " << c.id << ", " << c.attribs.size() / 2 << " attributes";
    }
}

// The order of the choice is the order of the scores, for every request of the table.
TEST(EglConfigs, ChoiceFollowsScores) {
    // Requests that buildRequest rejects are skipped, since chooseConfig fails on them. The strict
    // comparison means no two configs returned for the same request may share a score.
    for (const ChooseCase &c : chooseCases) {
        std::vector<EGLint> attribs = c.attribs;
        attribs.push_back(EGL_NONE);
        egl::ConfigRecord request;
        if (!egl::buildRequest(attribs.data(), request)) continue;
        EGLConfig configs[8];
        EGLint count = 0, error = noError;
        ASSERT_EQ(egl::chooseConfig(c.desktopDepth, attribs.data(), configs, 8, &count, error),
                  EGL_TRUE);
        for (EGLint i = 1; i < count; ++i)
            EXPECT_GT(egl::configScore(request, egl::configTable[egl::configIdOf(configs[i - 1])]),
                      egl::configScore(request, egl::configTable[egl::configIdOf(configs[i])]))
                << c.name;
        // configMatches must agree exactly with the expected ids. In the "config id 3" case this
        // means config 3 matches on a 32-bit desktop, so a request by id overrides the depth
        // filter.
        for (int id = 1; id <= egl::configCount; ++id)
            EXPECT_EQ(egl::configMatches(request, egl::configTable[id], c.desktopDepth),
                      std::count(c.ids.begin(), c.ids.end(), id) == 1)
                << c.name << " config " << id;
    }
}

struct AttribErrorCase {
    uintptr_t handle;
    EGLint attribute;
    EGLint error;
};

TEST(EglConfigs, GetConfigAttribErrors) {
    // Handles 9, 0 and the maximum are not configs. 0x3030 is absent from the field table, so it
    // is an unknown attribute; the surface-default attributes are refused like unknown ones.
    const AttribErrorCase cases[] = {
        {9, EGL_RED_SIZE, EGL_BAD_PARAMETER},
        {0, EGL_RED_SIZE, EGL_BAD_PARAMETER},
        {~uintptr_t(0), EGL_RED_SIZE, EGL_BAD_PARAMETER},
        {9, 0x3030, EGL_BAD_PARAMETER}, // the config is checked first
        {3, 0x3030, EGL_BAD_ATTRIBUTE},
        {3, EGL_NONE, EGL_BAD_ATTRIBUTE},
        {3, EGL_MATCH_NATIVE_PIXMAP, EGL_BAD_ATTRIBUTE},
        {3, EGL_RENDER_BUFFER, EGL_BAD_ATTRIBUTE},
        {3, EGL_VG_COLORSPACE, EGL_BAD_ATTRIBUTE},
        {3, EGL_VG_ALPHA_FORMAT, EGL_BAD_ATTRIBUTE},
        {3, 0, EGL_BAD_ATTRIBUTE},
        {3, EGL_DONT_CARE, EGL_BAD_ATTRIBUTE},
    };
    for (const AttribErrorCase &c : cases) {
        EGLint value = -12345, error = noError;
        EXPECT_EQ(egl::getConfigAttrib(nullptr, reinterpret_cast<EGLConfig>(c.handle), c.attribute,
                                       &value, error),
                  EGL_FALSE);
        EXPECT_EQ(error, c.error) << c.handle << " 0x" << std::hex << c.attribute;
        EXPECT_EQ(value, -12345) << "nothing stored on failure";
    }
    // After the failures, a valid query on config 3 stores its red size of 5 and leaves the error
    // untouched.
    EGLint value = -12345, error = noError;
    ASSERT_EQ(egl::getConfigAttrib(nullptr, egl::configHandle(3), EGL_RED_SIZE, &value, error),
              EGL_TRUE);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(error, noError);
}

TEST(EglConfigs, GetConfigAttribWithoutValueIsRejected) {
    // A null value pointer is refused even for the native visual id, which answers 0 when no
    // display is given.
    for (EGLint attribute : {EGL_RED_SIZE, EGL_NATIVE_VISUAL_ID}) {
        EGLint error = noError;
        EXPECT_EQ(egl::getConfigAttrib(nullptr, egl::configHandle(1), attribute, nullptr, error),
                  EGL_FALSE);
        EXPECT_EQ(error, EGL_BAD_PARAMETER);
    }
}

TEST(EglConfigs, NoPixelFormatWithoutDisplayOrConfig) {
    // With a null display every id gets -1, the ids 1 and 8 that exist as well as those that
    // don't.
    for (int id : {-1, 0, 1, 8, 9}) EXPECT_EQ(egl::configPixelFormat(nullptr, id), -1) << id;
}

} // namespace
