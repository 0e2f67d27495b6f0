// The emulated limits, fixed at library load, and the table of the names that the value
// queries answer from them instead of the host.
#include "emulated_queries.h"
#include "entry.h"
#include "state.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>

// Global emulated state: setEmulatedLimits writes its screen-size constants and emulatedValues
// reads them at each query, so until the first setEmulatedLimits call those three limits read as
// zero.
EsTable g_esTable{};

// Both sides must be positive for the screen to count; otherwise all three limits fall back to
// 4096. For example, 1920 by 1080 gives viewport dims 1920 and 1080 and a renderbuffer size of
// 1920, while 0 by 1080 gives 4096 for every value.
void setEmulatedLimits(int screenWidth, int screenHeight) {
    EsConstants &constants = g_esTable.constants;
    const bool screenSet = screenWidth > 0 && screenHeight > 0;
    constants.maxViewportWidth = screenSet ? screenWidth : 4096;
    constants.maxViewportHeight = screenSet ? screenHeight : 4096;
    // The renderbuffer limit is the larger side, so one square limit covers the screen in either
    // orientation.
    constants.maxRenderbufferSize = screenSet ? std::max(screenWidth, screenHeight) : 4096;
}

namespace {

// Desktop names without an ES header definition.
constexpr GLenum patchDefaultInnerLevel = 0x8E73;
// Both patch-level rows carry only the float-query bit, so glGetIntegerv and glGetBooleanv pass
// these names on to the host.
constexpr GLenum patchDefaultOuterLevel = 0x8E74;

// Where a name's values come from when they are not the record's own.
enum class Source : std::uint8_t {
    // The values live in the row itself (count and values).
    fixed,
    viewportDims,     // screen-size settings
    renderbufferSize, // screen-size settings
    extensionCount,   // the advertised extension list
    // This and the next source ask the host at each query, so they follow whatever framebuffer the
    // host has bound at that time.
    colorReadType,    // the host framebuffer's colour bits
    colorReadFormat,
    // The answer is the whole compressedTextureFormats list, which can be longer than a row's
    // three slots.
    compressedFormats,
};

// One table row. Three value slots fit the longest fixed answer, GL_MAX_COMPUTE_WORK_GROUP_SIZE;
// computed rows leave them unused.
struct EmulatedQuery {
    GLenum pname;
    std::uint8_t kinds; // QueryKind bits
    Source source;
    // The number of used slots. It is 0 for computed rows and for GL_SHADER_BINARY_FORMATS, which
    // therefore answers with no values.
    std::uint8_t count;
    double values[3];
};

// integerOrFloat leaves glGetBooleanv of those names to the host.
constexpr std::uint8_t anyQuery = integerQuery | floatQuery | booleanQuery;
constexpr std::uint8_t integerOrFloat = integerQuery | floatQuery;

template <typename... Values>
constexpr EmulatedQuery fixed(GLenum pname, std::uint8_t kinds, Values... values) {
    // The number of arguments sets count, and more than three values will not compile because the
    // initialiser would overflow the array. Each value is held as a double.
    return {pname, kinds, Source::fixed, sizeof...(Values), {double(values)...}};
}

// Computed rows answer every query kind; emulatedValues fills their values when asked.
constexpr EmulatedQuery computed(GLenum pname, Source source) {
    return {pname, anyQuery, source, 0, {}};
}

// Sorted by name for the binary search below.
constexpr EmulatedQuery emulatedQueries[] = {
    fixed(GL_MAX_TEXTURE_SIZE, anyQuery, maxTextureSize),
    computed(GL_MAX_VIEWPORT_DIMS, Source::viewportDims),
    fixed(GL_SUBPIXEL_BITS, anyQuery, 4),
    fixed(GL_MAX_3D_TEXTURE_SIZE, anyQuery, 1024),
    computed(GL_NUM_EXTENSIONS, Source::extensionCount),
    fixed(GL_MAX_COMPUTE_SHARED_MEMORY_SIZE, integerOrFloat, 32768),
    fixed(GL_MAX_COMPUTE_UNIFORM_COMPONENTS, integerOrFloat, 512),
    fixed(GL_MAX_COMPUTE_ATOMIC_COUNTER_BUFFERS, integerOrFloat, 8),
    fixed(GL_MAX_COMPUTE_ATOMIC_COUNTERS, integerOrFloat, 8),
    fixed(GL_MAX_COMBINED_COMPUTE_UNIFORM_COMPONENTS, integerOrFloat, 512),
    fixed(GL_MAX_UNIFORM_LOCATIONS, anyQuery, 1024),
    fixed(GL_MAX_VERTEX_ATTRIB_RELATIVE_OFFSET, anyQuery, 2047),
    fixed(GL_MAX_VERTEX_ATTRIB_BINDINGS, anyQuery, maxVertexAttribBindings),
    fixed(GL_MAX_VERTEX_ATTRIB_STRIDE, anyQuery, 2048),
    fixed(GL_ALIASED_POINT_SIZE_RANGE, anyQuery, 1, 128),
    fixed(GL_ALIASED_LINE_WIDTH_RANGE, anyQuery, minAliasedLineWidth, maxAliasedLineWidth),
    computed(GL_MAX_RENDERBUFFER_SIZE, Source::renderbufferSize),
    fixed(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, anyQuery, 16),
    fixed(GL_MAX_CUBE_MAP_TEXTURE_SIZE, anyQuery, 4096),
    fixed(GL_NUM_COMPRESSED_TEXTURE_FORMATS, anyQuery, compressedTextureFormats.size()),
    computed(GL_COMPRESSED_TEXTURE_FORMATS, Source::compressedFormats),
    fixed(GL_MAX_VERTEX_ATTRIBS, anyQuery, maxVertexAttribs),
    fixed(GL_MAX_TESS_CONTROL_INPUT_COMPONENTS_EXT, integerQuery, 128),
    fixed(GL_MAX_TESS_EVALUATION_INPUT_COMPONENTS_EXT, integerQuery, 128),
    fixed(GL_MAX_TEXTURE_IMAGE_UNITS, anyQuery, 8),
    fixed(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, anyQuery, 1),
    fixed(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, anyQuery, 9),
    computed(GL_IMPLEMENTATION_COLOR_READ_TYPE, Source::colorReadType),
    computed(GL_IMPLEMENTATION_COLOR_READ_FORMAT, Source::colorReadFormat),
    fixed(GL_MAX_COLOR_ATTACHMENTS, integerQuery, maxColorAttachments),
    fixed(GL_SHADER_BINARY_FORMATS, anyQuery), // none
    fixed(GL_NUM_SHADER_BINARY_FORMATS, anyQuery, 0),
    fixed(GL_SHADER_COMPILER, anyQuery, 1),
    fixed(GL_MAX_VERTEX_UNIFORM_VECTORS, anyQuery, 256),
    fixed(GL_MAX_VARYING_VECTORS, anyQuery, 8),
    fixed(GL_MAX_FRAGMENT_UNIFORM_VECTORS, anyQuery, 224),
    fixed(GL_MAX_COMBINED_TESS_CONTROL_UNIFORM_COMPONENTS_EXT, integerQuery, 107152),
    fixed(GL_MAX_COMBINED_TESS_EVALUATION_UNIFORM_COMPONENTS_EXT, integerQuery, 106256),
    fixed(GL_MAX_SAMPLE_MASK_WORDS, anyQuery, 2),
    fixed(GL_MIN_FRAGMENT_INTERPOLATION_OFFSET_OES, anyQuery, -0.5),
    fixed(GL_MAX_FRAGMENT_INTERPOLATION_OFFSET_OES, anyQuery, 0.5),
    fixed(GL_FRAGMENT_INTERPOLATION_OFFSET_BITS_OES, anyQuery, 4),
    fixed(GL_MIN_PROGRAM_TEXTURE_GATHER_OFFSET, anyQuery, -8),
    fixed(GL_MAX_PROGRAM_TEXTURE_GATHER_OFFSET, anyQuery, 7),
    fixed(GL_PATCH_VERTICES_EXT, integerQuery, 3),
    fixed(patchDefaultInnerLevel, floatQuery, 2.0),
    fixed(patchDefaultOuterLevel, floatQuery, 4.0),
    fixed(GL_MAX_PATCH_VERTICES_EXT, integerQuery, 32),
    fixed(GL_MAX_TESS_GEN_LEVEL_EXT, integerQuery, 64),
    fixed(GL_MAX_TESS_CONTROL_UNIFORM_COMPONENTS_EXT, integerQuery, 1024),
    fixed(GL_MAX_TESS_EVALUATION_UNIFORM_COMPONENTS_EXT, integerQuery, 1024),
    fixed(GL_MAX_TESS_CONTROL_TEXTURE_IMAGE_UNITS_EXT, integerQuery, 16),
    fixed(GL_MAX_TESS_EVALUATION_TEXTURE_IMAGE_UNITS_EXT, integerQuery, 16),
    fixed(GL_MAX_TESS_CONTROL_OUTPUT_COMPONENTS_EXT, integerQuery, 128),
    fixed(GL_MAX_TESS_PATCH_COMPONENTS_EXT, integerQuery, 120),
    fixed(GL_MAX_TESS_CONTROL_TOTAL_OUTPUT_COMPONENTS_EXT, integerQuery, 4096),
    fixed(GL_MAX_TESS_EVALUATION_OUTPUT_COMPONENTS_EXT, integerQuery, 128),
    fixed(GL_MAX_TESS_CONTROL_UNIFORM_BLOCKS_EXT, integerQuery, 12),
    fixed(GL_MAX_TESS_EVALUATION_UNIFORM_BLOCKS_EXT, integerQuery, 12),
    fixed(GL_MAX_IMAGE_UNITS, anyQuery, 4),
    fixed(GL_MAX_COMBINED_SHADER_OUTPUT_RESOURCES, anyQuery, 4),
    fixed(GL_MAX_VERTEX_IMAGE_UNIFORMS, anyQuery, 0),
    fixed(GL_MAX_COMBINED_IMAGE_UNIFORMS, anyQuery, 4),
    fixed(GL_MAX_VERTEX_SHADER_STORAGE_BLOCKS, anyQuery, 0),
    fixed(GL_MAX_FRAGMENT_SHADER_STORAGE_BLOCKS, anyQuery, 0),
    fixed(GL_MAX_COMPUTE_SHADER_STORAGE_BLOCKS, anyQuery, 8),
    fixed(GL_MAX_COMBINED_SHADER_STORAGE_BLOCKS, anyQuery, 8),
    fixed(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS, anyQuery, maxShaderStorageBufferBindings),
    fixed(GL_MAX_COLOR_TEXTURE_SAMPLES, anyQuery, 4),
    fixed(GL_MAX_DEPTH_TEXTURE_SAMPLES, anyQuery, 4),
    fixed(GL_MAX_INTEGER_SAMPLES, anyQuery, 4),
    fixed(GL_MAX_COMPUTE_UNIFORM_BLOCKS, integerOrFloat, 12),
    fixed(GL_MAX_COMPUTE_TEXTURE_IMAGE_UNITS, integerOrFloat, 16),
    fixed(GL_MAX_COMPUTE_IMAGE_UNIFORMS, anyQuery, 8),
    fixed(GL_MAX_COMPUTE_WORK_GROUP_COUNT, integerOrFloat, 65535),
    fixed(GL_MAX_COMPUTE_WORK_GROUP_SIZE, integerOrFloat, 128, 128, 64),
    fixed(GL_MAX_VERTEX_ATOMIC_COUNTER_BUFFERS, integerQuery, 8),
    fixed(GL_MAX_FRAGMENT_ATOMIC_COUNTER_BUFFERS, integerQuery, 8),
    fixed(GL_MAX_COMBINED_ATOMIC_COUNTER_BUFFERS, integerQuery, 40),
    fixed(GL_MAX_VERTEX_ATOMIC_COUNTERS, integerQuery, 16384),
    fixed(GL_MAX_FRAGMENT_ATOMIC_COUNTERS, integerQuery, 16384),
    fixed(GL_MAX_COMBINED_ATOMIC_COUNTERS, integerQuery, 32768),
    fixed(GL_MAX_ATOMIC_COUNTER_BUFFER_SIZE, integerQuery, 65536),
    fixed(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS, integerQuery, maxAtomicCounterBufferBindings),
    fixed(GL_MAX_FRAMEBUFFER_WIDTH, anyQuery, 4096),
    fixed(GL_MAX_FRAMEBUFFER_HEIGHT, anyQuery, 4096),
    fixed(GL_MAX_FRAMEBUFFER_SAMPLES, anyQuery, 4),
};

// This compares each adjacent pair and fails if the earlier name is greater than or equal to the
// next one. That catches both disorder and duplicates, either of which would break the lower_bound
// lookup in emulatedValues.
static_assert(std::ranges::adjacent_find(emulatedQueries, std::ranges::greater_equal{},
                                         &EmulatedQuery::pname) == std::end(emulatedQueries),
              "the table must be sorted by name, each name once");
// The whole list is copied into the fixed-size EmulatedValues array, so it must fit.
static_assert(compressedTextureFormats.size() <= maxEmulatedValues);

// A 16-bit 5/6/5 framebuffer without alpha is read back fastest as packed RGB, as the
// emulated GPU reports.
bool hostColorIs565() {
    // The four channel sizes are asked in order and the loop stops at the first mismatch. For
    // example, 8/8/8/8 fails on red and gives GL_UNSIGNED_BYTE with GL_RGBA, and 5/6/5/1 fails
    // only on alpha.
    constexpr GLenum channels[] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS};
    constexpr GLint rgb565[] = {5, 6, 5, 0};
    for (int i = 0; i < 4; ++i) {
        GLint bits = 0;
        host.glGetIntegerv(channels[i], &bits);
        if (bits != rgb565[i]) return false;
    }
    return true;
}

// This sets count from the list size. Callers pass at most two values, well within
// maxEmulatedValues.
void fill(EmulatedValues &out, std::initializer_list<double> values) {
    out.count = static_cast<int>(values.size());
    std::ranges::copy(values, out.values);
}

} // namespace

// This is a binary search over the sorted table. On false, `out` is untouched and the caller asks
// the host instead. For example, GL_MAX_COLOR_ATTACHMENTS is listed for integers only, so
// glGetFloatv of it goes to the host.
bool emulatedValues(GLenum pname, QueryKind kind, EmulatedValues &out) {
    const auto *query = std::ranges::lower_bound(emulatedQueries, pname, {}, &EmulatedQuery::pname);
    // A miss means the search ran past the end, or landed on the next larger name, or the row
    // lacks this query kind's bit.
    if (query == std::end(emulatedQueries) || query->pname != pname || !(query->kinds & kind))
        return false;
    const EsConstants &limits = g_esTable.constants;
    switch (query->source) {
    case Source::fixed:
        out.count = query->count;
        // Only `count` slots are written; callers must read no further.
        std::copy_n(query->values, query->count, out.values);
        break;
    case Source::viewportDims:
        // The limits are read at query time, so a later setEmulatedLimits shows in later queries.
        fill(out, {double(limits.maxViewportWidth), double(limits.maxViewportHeight)});
        break;
    case Source::renderbufferSize:
        fill(out, {double(limits.maxRenderbufferSize)});
        break;
    case Source::extensionCount:
        // This reflects the last buildExtensionList: 32 names, 39 on an OpenGL 4.3 host, and 0
        // before initialisation or after resetInitialisation.
        fill(out, {double(advertisedExtensionCount())});
        break;
    case Source::colorReadType:
        // The type and format are decided by the same host check, so both report either 5/6/5
        // packed RGB or byte RGBA together.
        fill(out, {double(hostColorIs565() ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE)});
        break;
    case Source::colorReadFormat:
        fill(out, {double(hostColorIs565() ? GL_RGB : GL_RGBA)});
        break;
    case Source::compressedFormats:
        out.count = static_cast<int>(compressedTextureFormats.size());
        std::ranges::copy(compressedTextureFormats, out.values);
        break;
    }
    return true;
}

bool getEmulatedInteger(GLenum pname, GLint *params) {
    EmulatedValues answer;
    if (!emulatedValues(pname, integerQuery, answer)) return false;
    // Fractions are cut toward zero, as the integer query of a float value is.
    if (params)
        for (int i = 0; i < answer.count; ++i) params[i] = static_cast<GLint>(answer.values[i]);
    return true;
}
