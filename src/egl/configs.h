// The EGL configs: a fixed table of eight, of which the host only decides which are
// visible (the desktop colour depth) and which pixel format each maps to.
// Enumeration, choice with its matching and scoring, attribute queries, and the
// pixel-format lookup used when surfaces and contexts are created.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <array>
#include <cstdint>

namespace wsi {
struct Display;
}

namespace egl {

// Field positions of a ConfigRecord. Fields 32-34 are the surface defaults that
// have no config attribute of their own.
enum class ConfigField : int {
    BufferSize,
    RedSize,
    GreenSize,
    BlueSize,
    LuminanceSize,
    AlphaSize,
    AlphaMaskSize,
    BindToTextureRgb,
    BindToTextureRgba,
    ColorBufferType,
    ConfigCaveat,
    ConfigId,
    Conformant,
    DepthSize,
    Level,
    MaxPbufferWidth,
    MaxPbufferHeight,
    MaxPbufferPixels,
    MaxSwapInterval,
    MinSwapInterval,
    NativeRenderable,
    NativeVisualId,
    NativeVisualType,
    RenderableType,
    SampleBuffers,
    Samples,
    StencilSize,
    SurfaceType,
    TransparentType,
    TransparentRedValue,
    TransparentGreenValue,
    TransparentBlueValue,
    RenderBuffer,
    VgColorspace,
    VgAlphaFormat,
};
inline constexpr int configFieldCount = 35;

// EGL attribute of each field; fields 32-34 have none (noAttribute), so naming one
// of them in a request or a query is an error like any unknown attribute.
inline constexpr EGLint noAttribute = 0;
inline constexpr std::array<EGLint, configFieldCount> configFieldAttribute = {
    EGL_BUFFER_SIZE,
    EGL_RED_SIZE,
    EGL_GREEN_SIZE,
    EGL_BLUE_SIZE,
    EGL_LUMINANCE_SIZE,
    EGL_ALPHA_SIZE,
    EGL_ALPHA_MASK_SIZE,
    EGL_BIND_TO_TEXTURE_RGB,
    EGL_BIND_TO_TEXTURE_RGBA,
    EGL_COLOR_BUFFER_TYPE,
    EGL_CONFIG_CAVEAT,
    EGL_CONFIG_ID,
    EGL_CONFORMANT,
    EGL_DEPTH_SIZE,
    EGL_LEVEL,
    EGL_MAX_PBUFFER_WIDTH,
    EGL_MAX_PBUFFER_HEIGHT,
    EGL_MAX_PBUFFER_PIXELS,
    EGL_MAX_SWAP_INTERVAL,
    EGL_MIN_SWAP_INTERVAL,
    EGL_NATIVE_RENDERABLE,
    EGL_NATIVE_VISUAL_ID,
    EGL_NATIVE_VISUAL_TYPE,
    EGL_RENDERABLE_TYPE,
    EGL_SAMPLE_BUFFERS,
    EGL_SAMPLES,
    EGL_STENCIL_SIZE,
    EGL_SURFACE_TYPE,
    EGL_TRANSPARENT_TYPE,
    EGL_TRANSPARENT_RED_VALUE,
    EGL_TRANSPARENT_GREEN_VALUE,
    EGL_TRANSPARENT_BLUE_VALUE,
    noAttribute, // render buffer
    noAttribute, // VG colour space
    noAttribute, // VG alpha format
};

// The field holding `attribute`, or -1 when no field has that attribute.
constexpr int configFieldOf(EGLint attribute) {
    if (attribute == noAttribute) return -1;
    for (int field = 0; field < configFieldCount; ++field)
        if (configFieldAttribute[field] == attribute) return field;
    return -1;
}

struct ConfigRecord {
    std::array<EGLint, configFieldCount> values{};

    constexpr EGLint &operator[](ConfigField field) { return values[static_cast<int>(field)]; }
    constexpr EGLint operator[](ConfigField field) const { return values[static_cast<int>(field)]; }
};

// Both client APIs every config serves.
inline constexpr EGLint configApis = EGL_OPENGL_ES2_BIT | EGL_OPENGL_ES3_BIT_KHR;

namespace detail {

// The columns in which the configs differ.
struct ConfigShape {
    EGLint bufferSize, red, green, blue, alpha, depth, stencil, sampleBuffers, samples;
};
inline constexpr ConfigShape configShapes[] = {
    // buffer  R  G  B  A  depth stencil  sample buffers, samples
    {32, 8, 8, 8, 8, 24, 8, 0, 0}, // 1
    {32, 8, 8, 8, 8, 16, 0, 0, 0}, // 2
    {16, 5, 6, 5, 0, 24, 8, 0, 0}, // 3
    {16, 5, 6, 5, 0, 16, 0, 0, 0}, // 4
    {32, 8, 8, 8, 8, 24, 8, 1, 4}, // 5
    {32, 8, 8, 8, 8, 16, 0, 1, 4}, // 6
    {16, 5, 6, 5, 0, 24, 8, 1, 4}, // 7
    {16, 5, 6, 5, 0, 16, 0, 1, 4}, // 8
};

constexpr ConfigRecord makeConfig(int id, const ConfigShape &shape) {
    using F = ConfigField;
    ConfigRecord c; // every other field is 0
    c[F::BufferSize] = shape.bufferSize;
    c[F::RedSize] = shape.red;
    c[F::GreenSize] = shape.green;
    c[F::BlueSize] = shape.blue;
    c[F::AlphaSize] = shape.alpha;
    c[F::DepthSize] = shape.depth;
    c[F::StencilSize] = shape.stencil;
    c[F::SampleBuffers] = shape.sampleBuffers;
    c[F::Samples] = shape.samples;
    c[F::ConfigId] = id;
    c[F::ColorBufferType] = EGL_RGB_BUFFER;
    c[F::ConfigCaveat] = EGL_NONE;
    c[F::Conformant] = configApis;
    c[F::MaxSwapInterval] = 1;
    c[F::NativeVisualType] = EGL_NONE;
    c[F::RenderableType] = configApis;
    c[F::SurfaceType] = EGL_WINDOW_BIT;
    c[F::TransparentType] = EGL_NONE;
    c[F::RenderBuffer] = EGL_BACK_BUFFER;
    c[F::VgColorspace] = EGL_VG_COLORSPACE_sRGB;
    c[F::VgAlphaFormat] = EGL_VG_ALPHA_FORMAT_NONPRE;
    return c;
}

// What eglChooseConfig asks for before the application's list is applied.
constexpr ConfigRecord makeRequestTemplate() {
    using F = ConfigField;
    ConfigRecord r; // sizes, level, native renderable and visual id, samples: 0
    for (F field : {F::BindToTextureRgb, F::BindToTextureRgba, F::ConfigCaveat, F::ConfigId,
                    F::MaxPbufferWidth, F::MaxPbufferHeight, F::MaxPbufferPixels,
                    F::MaxSwapInterval, F::MinSwapInterval, F::TransparentRedValue,
                    F::TransparentGreenValue, F::TransparentBlueValue})
        r[field] = EGL_DONT_CARE;
    r[F::ColorBufferType] = EGL_RGB_BUFFER;
    r[F::Conformant] = configApis;
    r[F::RenderableType] = configApis;
    r[F::NativeVisualType] = EGL_NONE;
    r[F::TransparentType] = EGL_NONE;
    r[F::SurfaceType] = EGL_WINDOW_BIT;
    return r;
}

} // namespace detail

inline constexpr int configCount = 8;

// Row 0 is the request template of chooseConfig; rows 1-8 are the configs, and a
// config's id is its row.
inline constexpr std::array<ConfigRecord, configCount + 1> configTable = {
    detail::makeRequestTemplate(),
    detail::makeConfig(1, detail::configShapes[0]),
    detail::makeConfig(2, detail::configShapes[1]),
    detail::makeConfig(3, detail::configShapes[2]),
    detail::makeConfig(4, detail::configShapes[3]),
    detail::makeConfig(5, detail::configShapes[4]),
    detail::makeConfig(6, detail::configShapes[5]),
    detail::makeConfig(7, detail::configShapes[6]),
    detail::makeConfig(8, detail::configShapes[7]),
};

// An EGLConfig is the config's id held in a pointer-sized handle.
inline EGLConfig configHandle(int id) {
    return reinterpret_cast<EGLConfig>(static_cast<uintptr_t>(id));
}
// The id (1-8) a handle holds, or 0 when it is not one of the configs.
inline int configIdOf(EGLConfig config) {
    const auto value = reinterpret_cast<uintptr_t>(config);
    return value >= 1 && value <= uintptr_t(configCount) ? static_cast<int>(value) : 0;
}

// eglGetConfigs: the configs whose buffer size is `desktopDepth`, in id order.
// `numConfig` must be non-null (the caller checks it). Records no error.
EGLBoolean getConfigs(int desktopDepth, EGLConfig *configs, EGLint configSize, EGLint *numConfig);

// eglChooseConfig. On failure returns EGL_FALSE and sets `error` to the code to
// record (EGL_BAD_PARAMETER); on success `error` is left as it was and nothing is to
// be recorded. `*numConfig` is left as it was when the request is invalid.
EGLBoolean chooseConfig(int desktopDepth, const EGLint *attribList, EGLConfig *configs,
                        EGLint configSize, EGLint *numConfig, EGLint &error);

// eglGetConfigAttrib. EGL_NATIVE_VISUAL_ID answers the visual id of the config's host
// pixel format (0 without a display or a format). On failure returns EGL_FALSE and
// sets `error` to EGL_BAD_PARAMETER (not a config, or a null `value`) or
// EGL_BAD_ATTRIBUTE; on success `error` is left as it was.
EGLBoolean getConfigAttrib(wsi::Display *display, EGLConfig config, EGLint attribute, EGLint *value,
                           EGLint &error);

// The host pixel format (1-based) for config `configId`, or -1 when the host has none
// or the id is not a config's.
int configPixelFormat(wsi::Display *display, int configId);

// The steps of chooseConfig, for its tests.
// Applies `attribList` to the request template; false when the list is invalid.
bool buildRequest(const EGLint *attribList, ConfigRecord &request);
bool configMatches(const ConfigRecord &request, const ConfigRecord &candidate, int desktopDepth);
// Higher sorts first; includes the candidate's id, so no two configs tie.
EGLint configScore(const ConfigRecord &request, const ConfigRecord &candidate);

} // namespace egl
