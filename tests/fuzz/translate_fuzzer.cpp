// libFuzzer target for the shader translator: any byte string must translate for every
// shader kind and host without reading outside the text, and the side queries must agree
// with what the translation reports.
#include "shader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::uint32_t glFragmentShader = 0x8B30;
constexpr std::uint32_t glVertexShader = 0x8B31;
constexpr std::uint32_t glComputeShader = 0x91B9;

void require(bool condition) {
    if (!condition) std::abort();
}

// usesPointCoord scans comments once per text; asking isInsideComment afresh at each
// occurrence must give the same answer. Capped so that one input stays cheap.
void checkPointCoordAgainstFreshScans(std::string_view text, bool uses) {
    constexpr std::string_view name = "gl_PointCoord";
    constexpr int maxOccurrences = 64;
    int seen = 0;
    for (std::size_t pos = text.find(name); pos != std::string_view::npos;
         pos = text.find(name, pos + name.size())) {
        if (++seen > maxOccurrences) return;
        if (!isInsideComment(text, pos)) {
            require(uses);
            return;
        }
    }
    require(!uses);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // libFuzzer hands over a buffer of exactly `size` bytes: no terminating NUL to lean on.
    const std::string_view text(reinterpret_cast<const char *>(data), size);

    const bool uses = usesPointCoord(text);
    checkPointCoordAgainstFreshScans(text, uses);

    for (std::uint32_t type : {glVertexShader, glFragmentShader, glComputeShader}) {
        for (bool gl43 : {false, true}) {
            TranslatedShader t = translateShaderSource(type, text, gl43);
            require(t.desktopText.starts_with("#version "));
            require(t.usesPointCoord == uses);
            if (type == glVertexShader && gl43) {
                if (std::optional<std::string> shifted = injectStereoShift(t.desktopText))
                    require(shifted->size() > t.desktopText.size());
            }
        }
    }

    for (std::size_t position :
         {std::size_t{0}, std::size_t{1}, size / 2, size - size / 4, size, size + 1}) {
        bool inside = isInsideComment(text, position);
        require(position != 0 || !inside);
        if (position > size) require(inside == isInsideComment(text, size));
    }

    if (std::optional<std::string> shifted = injectStereoShift(text))
        require(shifted->size() > text.size());
    return 0;
}
