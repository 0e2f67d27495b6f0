// The stereo shift uniform: every vertex shader gets a uniform added to gl_Position.x at
// the end of main, which the draw calls set per eye.
#include "shader.h"

namespace {

constexpr std::string_view declaration = "\nuniform float _VN_MAT_;\n";
constexpr std::string_view shift = "\ngl_Position.x += _VN_MAT_;\n";

} // namespace

std::optional<std::string> injectStereoShift(std::string_view text) {
    // Plain text search: comments and strings are not considered.
    const std::size_t main = text.find("void main");
    if (main == std::string_view::npos) return std::nullopt;
    std::size_t at = text.find('{', main);
    if (at == std::string_view::npos) return std::nullopt;
    int depth = 0;
    for (; at < text.size(); ++at) {
        if (text[at] == '{') ++depth;
        if (text[at] == '}' && --depth == 0) break;
    }
    if (at == text.size()) return std::nullopt; // never balances: left as it is
    std::string rewritten;
    rewritten.reserve(text.size() + declaration.size() + shift.size());
    rewritten.append(text.substr(0, main))
        .append(declaration)
        .append(text.substr(main, at - main))
        .append(shift)
        .append(text.substr(at));
    return rewritten;
}
