// Config enumeration, choice and queries over the fixed config table.
#include "configs.h"

#include "wsi.h"

namespace egl {
namespace {

using F = ConfigField;

// Checks of a request before matching. A field may always be EGL_DONT_CARE, except
// where `dontCareAllowed` is false; otherwise its value must be one of `values`, or,
// for a bit mask (`allowedBits` non-zero), have no bit outside `allowedBits`.
struct RequestRule {
    F field;
    bool dontCareAllowed;
    EGLint allowedBits;
    std::array<EGLint, 3> values;
    int valueCount;
};
constexpr RequestRule requestRules[] = {
    {F::ColorBufferType, true, 0, {EGL_RGB_BUFFER, EGL_LUMINANCE_BUFFER}, 2},
    {F::SampleBuffers, true, 0, {0, 1}, 2},
    {F::SurfaceType,
     true,
     EGL_WINDOW_BIT | EGL_PBUFFER_BIT | EGL_PIXMAP_BIT | EGL_VG_COLORSPACE_LINEAR_BIT |
         EGL_VG_ALPHA_FORMAT_PRE_BIT,
     {},
     0},
    {F::RenderableType, true, EGL_OPENGL_ES_BIT | configApis, {}, 0},
    {F::NativeRenderable, true, 0, {EGL_FALSE, EGL_TRUE}, 2},
    {F::ConfigCaveat, true, 0, {EGL_NONE, EGL_SLOW_CONFIG, EGL_NON_CONFORMANT_CONFIG}, 3},
    {F::Conformant, true, EGL_OPENGL_ES_BIT | configApis, {}, 0},
    // The level is always compared, so "don't care" cannot be honoured.
    {F::Level, false, 0, {}, 0},
};

bool satisfies(const RequestRule &rule, EGLint value) {
    if (value == EGL_DONT_CARE) return rule.dontCareAllowed;
    if (rule.allowedBits) return (value & ~rule.allowedBits) == 0;
    if (!rule.valueCount) return true;
    for (int i = 0; i < rule.valueCount; ++i)
        if (rule.values[i] == value) return true;
    return false;
}

enum class Comparison {
    AtLeast,     // candidate >= request, when the request gives a value
    Exact,       // candidate == request, when the request gives a value
    ExactAlways, // candidate == request, even for EGL_DONT_CARE
    AllBits,     // every bit of the request set in the candidate, when given
};
struct MatchRule {
    F field;
    Comparison comparison;
};
// Fields absent here are not compared: the native visual id, the pbuffer limits, the
// transparent colour and the surface defaults. The config id is handled first.
constexpr MatchRule matchRules[] = {
    {F::BufferSize, Comparison::AtLeast},
    {F::RedSize, Comparison::AtLeast},
    {F::GreenSize, Comparison::AtLeast},
    {F::BlueSize, Comparison::AtLeast},
    {F::LuminanceSize, Comparison::AtLeast},
    {F::AlphaSize, Comparison::AtLeast},
    {F::AlphaMaskSize, Comparison::AtLeast},
    {F::DepthSize, Comparison::AtLeast},
    {F::SampleBuffers, Comparison::AtLeast},
    {F::StencilSize, Comparison::AtLeast},
    // A set of client APIs: a request for OpenGL ES 1.x must not be offered configs
    // that serve only ES 2 and 3, however the numbers compare.
    {F::RenderableType, Comparison::AllBits},
    {F::BindToTextureRgb, Comparison::Exact},
    {F::BindToTextureRgba, Comparison::Exact},
    {F::ColorBufferType, Comparison::Exact},
    {F::ConfigCaveat, Comparison::Exact},
    {F::Conformant, Comparison::Exact},
    {F::NativeRenderable, Comparison::Exact},
    {F::NativeVisualType, Comparison::Exact},
    {F::MaxSwapInterval, Comparison::Exact},
    {F::MinSwapInterval, Comparison::Exact},
    {F::Samples, Comparison::Exact},
    {F::TransparentType, Comparison::Exact},
    {F::Level, Comparison::ExactAlways},
    {F::SurfaceType, Comparison::AllBits},
};

bool compare(Comparison comparison, EGLint wanted, EGLint have) {
    if (comparison == Comparison::ExactAlways) return have == wanted;
    if (wanted == EGL_DONT_CARE) return true;
    switch (comparison) {
    case Comparison::AtLeast:
        return have >= wanted;
    case Comparison::AllBits:
        return (have & wanted) == wanted;
    default:
        return have == wanted;
    }
}

// Score terms: a candidate whose `field` holds `value` gains `points`. The colour sum
// is not a field of its own; see colourSum.
constexpr int colourSumSource = -1;
struct ScoreTerm {
    int source; // a ConfigField, or colourSumSource
    EGLint value;
    EGLint points;
};
constexpr ScoreTerm term(F field, EGLint value, EGLint points) {
    return {static_cast<int>(field), value, points};
}
constexpr ScoreTerm scoreTerms[] = {
    term(F::StencilSize, 0, 2000),    term(F::DepthSize, 24, 4000),
    term(F::DepthSize, 16, 6000),     term(F::DepthSize, 0, 8000),
    term(F::Samples, 6, 16000),       term(F::Samples, 4, 24000),
    term(F::Samples, 2, 32000),       term(F::SampleBuffers, 0, 64000),
    term(F::BufferSize, 128, 128000), term(F::BufferSize, 64, 192000),
    term(F::BufferSize, 32, 256000),  term(F::BufferSize, 24, 320000),
    term(F::BufferSize, 16, 384000),  term(F::BufferSize, 8, 448000),
    {colourSumSource, 128, 896000},   {colourSumSource, 96, 1344000},
    {colourSumSource, 64, 1792000},   {colourSumSource, 32, 2240000},
    {colourSumSource, 24, 2688000},   {colourSumSource, 16, 3136000},
    {colourSumSource, 8, 3584000},    term(F::ColorBufferType, EGL_RGB_BUFFER, 7168000),
};

// The candidate's colour bits, counting only the components the request asks for.
EGLint colourSum(const ConfigRecord &request, const ConfigRecord &candidate) {
    EGLint sum = 0;
    for (F field : {F::RedSize, F::GreenSize, F::BlueSize, F::AlphaSize, F::LuminanceSize})
        if (request[field] != 0 && request[field] != EGL_DONT_CARE) sum += candidate[field];
    return sum;
}

} // namespace

bool buildRequest(const EGLint *attribList, ConfigRecord &request) {
    request = configTable[0];
    for (const EGLint *pair = attribList; pair && pair[0] != EGL_NONE; pair += 2) {
        switch (pair[0]) {
        case EGL_MAX_PBUFFER_WIDTH:
        case EGL_MAX_PBUFFER_HEIGHT:
        case EGL_MAX_PBUFFER_PIXELS:
        case EGL_NATIVE_VISUAL_ID:
            continue; // accepted; never compared
        }
        const int field = configFieldOf(pair[0]);
        if (field < 0) return false;
        request.values[field] = pair[1];
    }
    for (const RequestRule &rule : requestRules)
        if (!satisfies(rule, request[rule.field])) return false;
    return true;
}

bool configMatches(const ConfigRecord &request, const ConfigRecord &candidate, int desktopDepth) {
    // A config asked for by id is returned whatever else the request says.
    if (request[F::ConfigId] != EGL_DONT_CARE)
        return candidate[F::ConfigId] == request[F::ConfigId];
    if (candidate[F::BufferSize] != desktopDepth) return false;
    for (const MatchRule &rule : matchRules)
        if (!compare(rule.comparison, request[rule.field], candidate[rule.field])) return false;
    return true;
}

EGLint configScore(const ConfigRecord &request, const ConfigRecord &candidate) {
    const EGLint sum = colourSum(request, candidate);
    EGLint score = candidate[F::ConfigId];
    for (const ScoreTerm &t : scoreTerms) {
        const EGLint have = t.source == colourSumSource ? sum : candidate.values[t.source];
        if (have == t.value) score += t.points;
    }
    return score;
}

EGLBoolean getConfigs(int desktopDepth, EGLConfig *configs, EGLint configSize, EGLint *numConfig) {
    if (!numConfig) return EGL_FALSE;
    *numConfig = 0;
    for (int id = 1; id <= configCount; ++id) {
        if (configs && *numConfig >= configSize) break;
        if (configTable[id][F::BufferSize] != desktopDepth) continue;
        if (configs) configs[*numConfig] = configHandle(id);
        ++*numConfig;
    }
    return EGL_TRUE;
}

EGLBoolean chooseConfig(int desktopDepth, const EGLint *attribList, EGLConfig *configs,
                        EGLint configSize, EGLint *numConfig, EGLint &error) {
    ConfigRecord request;
    if (!numConfig || !buildRequest(attribList, request)) {
        error = EGL_BAD_PARAMETER;
        return EGL_FALSE;
    }
    struct Choice {
        int id;
        EGLint score;
    };
    Choice chosen[configCount];
    int count = 0;
    for (int id = 1; id <= configCount; ++id)
        if (configMatches(request, configTable[id], desktopDepth))
            chosen[count++] = {id, configScore(request, configTable[id])};

    // Exchange sort, highest score first: each position takes every later element
    // that beats it.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (chosen[j].score > chosen[i].score) {
                const Choice swapped = chosen[i];
                chosen[i] = chosen[j];
                chosen[j] = swapped;
            }

    if (!configs) {
        *numConfig = count;
        return EGL_TRUE;
    }
    // A negative size holds nothing; the count must not go negative with it.
    const int stored = configSize < 0 ? 0 : configSize < count ? configSize : count;
    for (int i = 0; i < stored; ++i) configs[i] = configHandle(chosen[i].id);
    *numConfig = stored;
    return EGL_TRUE;
}

EGLBoolean getConfigAttrib(wsi::Display *display, EGLConfig config, EGLint attribute, EGLint *value,
                           EGLint &error) {
    const int id = configIdOf(config);
    if (!id) {
        error = EGL_BAD_PARAMETER;
        return EGL_FALSE;
    }
    const int field = configFieldOf(attribute);
    if (field < 0) {
        error = EGL_BAD_ATTRIBUTE;
        return EGL_FALSE;
    }
    if (!value) {
        error = EGL_BAD_PARAMETER;
        return EGL_FALSE;
    }
    if (attribute != EGL_NATIVE_VISUAL_ID) {
        *value = configTable[id].values[field];
        return EGL_TRUE;
    }
    // X11 applications create their window with this visual, so it must be the one of
    // the pixel format the window surface will use.
    *value = configTable[id][F::NativeVisualId];
    wsi::PixelFormat format;
    const int index = configPixelFormat(display, id);
    if (index > 0 && wsi::describePixelFormat(display, index, format))
        *value = static_cast<EGLint>(format.visualId);
    return EGL_TRUE;
}

int configPixelFormat(wsi::Display *display, int configId) {
    if (!display || configId < 1 || configId > configCount) return -1;
    const ConfigRecord &config = configTable[configId];
    wsi::PixelFormat wanted;
    wanted.redBits = config[F::RedSize];
    wanted.greenBits = config[F::GreenSize];
    wanted.blueBits = config[F::BlueSize];
    wanted.alphaBits = config[F::AlphaSize];
    wanted.depthBits = config[F::DepthSize];
    wanted.stencilBits = config[F::StencilSize];
    wanted.samples = config[F::Samples];
    wanted.doubleBuffer = config[F::RenderBuffer] == EGL_BACK_BUFFER;
    wanted.window = true;
    const int index = wsi::choosePixelFormat(display, wanted);
    return index > 0 ? index : -1;
}

} // namespace egl
