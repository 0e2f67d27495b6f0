// How many bits one texel or renderbuffer sample of a format takes on the emulated GPU,
// and the byte arithmetic built on them. Included through framebuffer.h.
#pragma once

#include <GLES3/gl31.h>

#include <cstdint>
#include <limits>

namespace video_memory_detail {

struct FormatTypeBits {
    GLenum format, type;
    int bits;
};

// Unsized formats (and the two stencil ones): the size follows the pixel type.
inline constexpr FormatTypeBits unsizedTexelBits[] = {
    {GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, 8},
    {GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 16},
    {GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 24},
    {GL_ALPHA, GL_UNSIGNED_BYTE, 8},
    {GL_ALPHA, GL_FLOAT, 32},
    {GL_ALPHA, GL_HALF_FLOAT, 16},
    {GL_LUMINANCE, GL_UNSIGNED_BYTE, 8},
    {GL_LUMINANCE, GL_FLOAT, 32},
    {GL_LUMINANCE, GL_HALF_FLOAT, 16},
    {GL_RGB, GL_UNSIGNED_BYTE, 24},
    {GL_RGB, GL_FLOAT, 96},
    {GL_RGB, GL_HALF_FLOAT, 48},
    {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16},
    {GL_RGB, GL_UNSIGNED_INT_2_10_10_10_REV, 32},
    {GL_RGBA, GL_UNSIGNED_BYTE, 32},
    {GL_RGBA, GL_FLOAT, 128},
    {GL_RGBA, GL_HALF_FLOAT, 64},
    {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16},
    {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16},
    {GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 32},
    {GL_RGBA, GL_INT_2_10_10_10_REV, 32},
    {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16},
    {GL_LUMINANCE_ALPHA, GL_FLOAT, 64},
    {GL_LUMINANCE_ALPHA, GL_HALF_FLOAT, 32},
    {GL_STENCIL_INDEX8, GL_UNSIGNED_BYTE, 8},
};

struct FormatRangeBits {
    GLenum first, last;
    int bits;
};

// Sized and compressed texture formats: the pixel type plays no part.
inline constexpr FormatRangeBits sizedTexelBits[] = {
    // 4 bits: ETC1, ATC RGB, 3DC X, the 4-bit palettes, ETC2 and EAC R11
    {0x8D64, 0x8D64, 4}, // GL_ETC1_RGB8_OES
    {0x8C92, 0x8C92, 4}, // GL_ATC_RGB_ZORB
    {0x87F9, 0x87F9, 4}, // GL_3DC_X_ZORB
    {0x8B90, 0x8B94, 4}, // GL_PALETTE4_*_OES
    {GL_COMPRESSED_R11_EAC, GL_COMPRESSED_SIGNED_R11_EAC, 4},
    {GL_COMPRESSED_RGB8_ETC2, GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, 4},
    // 8 bits
    {0x803C, 0x803C, 8}, // GL_ALPHA8
    {0x8040, 0x8040, 8}, // GL_LUMINANCE8
    {GL_R8, GL_R8, 8},
    {GL_R8I, GL_R8UI, 8},
    {GL_R8_SNORM, GL_R8_SNORM, 8},
    {0x87EE, 0x87EE, 8}, // GL_ATC_RGBA_INTERPOLATED_ALPHA_ZORB
    {0x87FA, 0x87FA, 8}, // GL_3DC_XY_ZORB
    {0x8C93, 0x8C93, 8}, // GL_ATC_RGBA_EXPLICIT_ALPHA_ZORB
    {0x8B95, 0x8B99, 8}, // GL_PALETTE8_*_OES
    {GL_COMPRESSED_RG11_EAC, GL_COMPRESSED_SIGNED_RG11_EAC, 8},
    {GL_COMPRESSED_RGBA8_ETC2_EAC, GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, 8},
    // 16 bits
    {0x8045, 0x8045, 16}, // GL_LUMINANCE8_ALPHA8
    {0x8050, 0x8050, 16}, // GL_RGB5
    {GL_RGBA4, GL_RGB5_A1, 16},
    {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT16, 16},
    {GL_RG8, GL_RG8, 16},
    {GL_R16F, GL_R16F, 16},
    {GL_R16I, GL_R16UI, 16},
    {GL_RG8I, GL_RG8UI, 16},
    {GL_RGB565, GL_RGB565, 16},
    {GL_RG8_SNORM, GL_RG8_SNORM, 16},
    // 24 bits
    {GL_RGB8, GL_RGB8, 24},
    {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT24, 24},
    {GL_SRGB8, GL_SRGB8, 24},
    {GL_RGB8UI, GL_RGB8UI, 24},
    {GL_RGB8I, GL_RGB8I, 24},
    {GL_RGB8_SNORM, GL_RGB8_SNORM, 24},
    // 32 bits
    {GL_RGBA8, GL_RGB10_A2, 32},
    {GL_R32F, GL_RG16F, 32},
    {GL_R32I, GL_R32UI, 32},
    {GL_RG16I, GL_RG16UI, 32},
    {GL_DEPTH_STENCIL, GL_DEPTH_STENCIL, 32},
    {GL_DEPTH24_STENCIL8, GL_DEPTH24_STENCIL8, 32},
    {GL_R11F_G11F_B10F, GL_R11F_G11F_B10F, 32},
    {GL_RGB9_E5, GL_RGB9_E5, 32},
    {GL_SRGB8_ALPHA8, GL_SRGB8_ALPHA8, 32},
    {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT32F, 32},
    {GL_RGBA8UI, GL_RGBA8UI, 32},
    {GL_RGBA8I, GL_RGBA8I, 32},
    {GL_RGBA8_SNORM, GL_RGBA8_SNORM, 32},
    {GL_RGB10_A2UI, GL_RGB10_A2UI, 32},
    // 40 bits and more
    {GL_DEPTH32F_STENCIL8, GL_DEPTH32F_STENCIL8, 40},
    {GL_RGB16F, GL_RGB16F, 48},
    {GL_RGB16UI, GL_RGB16UI, 48},
    {GL_RGB16I, GL_RGB16I, 48},
    {GL_RG32F, GL_RG32F, 64},
    {GL_RG32I, GL_RG32UI, 64},
    {GL_RGBA16F, GL_RGBA16F, 64},
    {GL_RGBA16UI, GL_RGBA16UI, 64},
    {GL_RGBA16I, GL_RGBA16I, 64},
    {GL_RGB32F, GL_RGB32F, 96},
    {GL_RGB32UI, GL_RGB32UI, 96},
    {GL_RGB32I, GL_RGB32I, 96},
    {GL_RGBA32F, GL_RGBA32F, 128},
    {GL_RGBA32UI, GL_RGBA32UI, 128},
    {GL_RGBA32I, GL_RGBA32I, 128},
};

// Renderbuffer formats; the emulated GPU takes fewer than it samples from.
inline constexpr FormatRangeBits renderbufferSampleBits[] = {
    {GL_R8, GL_R8, 8},
    {GL_R8I, GL_R8UI, 8},
    {GL_STENCIL_INDEX8, GL_STENCIL_INDEX8, 8},
    {GL_RGBA4, GL_RGB5_A1, 16},
    {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT16, 16},
    {GL_RG8, GL_RG8, 16},
    {GL_R16F, GL_R16F, 16},
    {GL_R16I, GL_R16UI, 16},
    {GL_RG8I, GL_RG8UI, 16},
    {GL_RGB565, GL_RGB565, 16},
    {GL_RGB8, GL_RGB8, 24},
    {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT24, 24},
    {GL_RGBA8, GL_RGB10_A2, 32},
    {GL_R32F, GL_RG16F, 32},
    {GL_R32I, GL_R32UI, 32},
    {GL_RG16I, GL_RG16UI, 32},
    {GL_DEPTH24_STENCIL8, GL_DEPTH24_STENCIL8, 32},
    {GL_R11F_G11F_B10F, GL_R11F_G11F_B10F, 32},
    {GL_SRGB8_ALPHA8, GL_SRGB8_ALPHA8, 32},
    {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT32F, 32},
    {GL_RGBA8UI, GL_RGBA8UI, 32},
    {GL_RGBA8I, GL_RGBA8I, 32},
    {GL_RGB10_A2UI, GL_RGB10_A2UI, 32},
    {GL_DEPTH32F_STENCIL8, GL_DEPTH32F_STENCIL8, 40},
    {GL_RG32F, GL_RG32F, 64},
    {GL_RG32I, GL_RG32UI, 64},
    {GL_RGBA16F, GL_RGBA16F, 64},
    {GL_RGBA16UI, GL_RGBA16UI, 64},
    {GL_RGBA16I, GL_RGBA16I, 64},
    {GL_RGBA32F, GL_RGBA32F, 128},
    {GL_RGBA32UI, GL_RGBA32UI, 128},
    {GL_RGBA32I, GL_RGBA32I, 128},
};

constexpr int rangeBits(const auto &table, GLenum format) {
    for (const FormatRangeBits &entry : table)
        if (format >= entry.first && format <= entry.last) return entry.bits;
    return 0;
}

} // namespace video_memory_detail

// Bits per texel of a texture image; 0 (charged nothing) for a combination the emulated
// GPU does not list.
constexpr int texBits(GLenum internalFormat, GLenum type) {
    bool sizedByType = false;
    for (const auto &entry : video_memory_detail::unsizedTexelBits) {
        if (entry.format != internalFormat) continue;
        if (entry.type == type) return entry.bits;
        sizedByType = true;
    }
    if (sizedByType) return 0; // a listed format with a type the GPU does not take
    return video_memory_detail::rangeBits(video_memory_detail::sizedTexelBits, internalFormat);
}

// Bits per sample of renderbuffer storage; 0 for a format not listed.
constexpr int rbBits(GLenum internalFormat) {
    return video_memory_detail::rangeBits(video_memory_detail::renderbufferSampleBits,
                                          internalFormat);
}

// A whole mip chain adds about a third to level 0; the GPU's driver uses this
// single-precision factor and truncates.
inline constexpr float mipmapGrowth = 1.34f;

// Byte counts wider than the 32-bit counters stop at their largest value instead of
// wrapping to a negative charge.
constexpr std::int32_t clampToCounter(std::int64_t bytes) {
    constexpr std::int64_t most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(bytes > most ? most : bytes < least ? least : bytes);
}

constexpr std::int32_t withMipmaps(std::int32_t bytes) {
    const float grown = static_cast<float>(bytes) * mipmapGrowth;
    // 2^31 is the first float the counter cannot hold.
    if (grown >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (grown <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(grown);
}

// bits × width × height × depth / 8, truncated. The product is taken in 64 bits: a
// 4096 × 4096 RGBA32F image already has 2^31 bits.
constexpr std::int32_t imageBytes(int bits, GLsizei width, GLsizei height, GLsizei depth) {
    return clampToCounter(std::int64_t(bits) * depth * height * width / 8);
}

// What the host reports about the framebuffer bound at a present.
struct FramebufferFormat {
    GLint red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0;
    GLint samples = 0; // 0 for single-sampled
};

// Front, back, depth and stencil of a width × height default framebuffer: the bytes of one
// pixel (all samples, truncated) times the pixel count.
constexpr std::int32_t defaultFramebufferBytes(int width, int height,
                                               const FramebufferFormat &format) {
    const std::int64_t samples = format.samples == 0 ? 1 : format.samples;
    const std::int64_t bits = std::int64_t(format.red) + format.green + format.blue + format.alpha +
                              format.depth + format.stencil;
    const std::int64_t pixelBytes = bits * samples / 8;
    return clampToCounter(std::int64_t(width) * pixelBytes * height);
}
