// Shaders and programs: translation of OpenGL ES Shading Language sources into the
// desktop GLSL that the host driver compiles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct TranslatedShader {
    std::string desktopText; // handed to the host glShaderSource as one string
    bool usesPointCoord = false;
};

// Rewrites the ES source `esText` into desktop GLSL. `shaderType` is the host's
// GL_SHADER_TYPE of the shader: GL_VERTEX_SHADER and GL_COMPUTE_SHADER select those
// kinds, any other value a fragment shader. `hostSupportsGL43` selects the 4.30 headers,
// the extra extension macros and the mix overloads. Never fails: whatever the host
// rejects shows in its compile log.
TranslatedShader translateShaderSource(std::uint32_t shaderType, std::string_view esText,
                                       bool hostSupportsGL43);

// True when byte offset `position` of `text` lies inside a // or /* */ comment; comments
// are scanned from the start of the text. Offsets past the end are answered for the end.
bool isInsideComment(std::string_view text, std::size_t position);

// True when `esText` reads gl_PointCoord outside comments (drives point-sprite emulation).
bool usesPointCoord(std::string_view esText);
