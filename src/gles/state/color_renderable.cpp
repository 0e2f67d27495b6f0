// The internal formats the emulated GPU renders to as colour attachments.
#include "state.h"

#include <algorithm>
#include <iterator>

namespace {

struct FormatRange {
    GLenum first, last;
};

constexpr FormatRange colorRenderableFormats[] = {
    {0x8050, 0x8051},        // GL_RGB5, GL_RGB8
    {GL_RGBA4, GL_RGB10_A2}, // with GL_RGB5_A1 and GL_RGBA8
    {GL_R8, GL_R8},
    {GL_RG8, GL_RG8},
    {GL_R16F, GL_RG32UI}, // 16/32-bit float and integer R and RG formats
    {GL_RGBA32F, GL_RGBA32F},
    {GL_RGBA16F, GL_RGBA16F},
    {GL_R11F_G11F_B10F, GL_R11F_G11F_B10F},
    {GL_SRGB8_ALPHA8, GL_SRGB8_ALPHA8},
    {GL_RGB565, GL_RGB565},
    {GL_RGBA32UI, GL_RGBA32UI},
    {GL_RGBA16UI, GL_RGBA16UI},
    {GL_RGBA8UI, GL_RGBA8UI},
    {GL_RGBA32I, GL_RGBA32I},
    {GL_RGBA16I, GL_RGBA16I},
    {GL_RGBA8I, GL_RGBA8I},
    {GL_RGB10_A2UI, GL_RGB10_A2UI},
};

} // namespace

bool isColorRenderable(GLenum internalFormat, GLenum type) {
    // The emulated GPU renders to unsized RGB and RGBA textures except float ones.
    if (internalFormat == GL_RGB || internalFormat == GL_RGBA) return type != GL_FLOAT;
    return std::any_of(std::begin(colorRenderableFormats), std::end(colorRenderableFormats),
                       [&](const FormatRange &r) {
                           return internalFormat >= r.first && internalFormat <= r.last;
                       });
}
