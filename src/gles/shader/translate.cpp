// Translation of ES shading-language sources into desktop GLSL. The translator does not
// parse GLSL: it picks a header by shader kind and a crude dialect test, then removes or
// rewrites the ES-only constructs of the body with substring searches. The order of the
// steps and their restarts fix the result, so each step is kept literal and separate.
#include "shader.h"
#include "translate_headers.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

using std::size_t;
using std::string_view;
constexpr size_t npos = string_view::npos;

constexpr std::uint32_t glVertexShader = 0x8B31;
constexpr std::uint32_t glComputeShader = 0x91B9;

// Any of these anywhere in the source, comments included, marks the ES 3.x dialect.
constexpr std::array<string_view, 3> es3Markers = {"#version 300", "#version 310 es",
                                                   "layout (location"};

enum ShaderForm { vertexEs2, vertexEs3, fragmentEs2, fragmentEs3, compute, shaderFormCount };

struct HeaderLayout {
    string_view version;
    bool mixOverloads;
    std::array<string_view, 2> preamble;
};

// Indexed by form, then by whether the host has OpenGL 4.3.
constexpr HeaderLayout headerLayouts[shaderFormCount][2] = {
    // vertexEs2
    {{glsl::version120, false, {glsl::es2VertexPreamble}},
     {glsl::version120, false, {glsl::es2VertexPreamble}}},
    // vertexEs3
    {{glsl::version330, false, {glsl::es3Limits, glsl::lineZero}},
     {glsl::version430Vertex, true, {glsl::es3Limits, glsl::lineZero}}},
    // fragmentEs2
    {{glsl::version120, false, {glsl::es2PointCoord, glsl::es2VertexPreamble}},
     {glsl::version120, false, {glsl::es2PointCoord, glsl::es2VertexPreamble}}},
    // fragmentEs3
    {{glsl::version330, false, {glsl::es3Limits, glsl::es3FragmentTail}},
     {glsl::version430, true, {glsl::es3Limits, glsl::es3FragmentTail}}},
    // compute
    {{glsl::version430, true, {glsl::lineZero}}, {glsl::version430, true, {glsl::lineZero}}},
};

// ES macros that shaders test with #if/#ifdef, and the names they get in the body; the
// header defines each desktop name as 1 (desktop compilers refuse to define GL_ names).
// Only the first two hold on hosts below OpenGL 4.3, which lack the extensions that the
// others announce. GL_FRAGMENT_PRECISION_HIGH stands for the advertised
// GL_OES_fragment_precision_high: shaders choose their precision by it.
struct MacroRename {
    string_view esName;
    string_view desktopName;
};
constexpr std::array<MacroRename, 8> macroRenames = {{
    {"GL_ES", "_NERIO_ES"},
    {"GL_FRAGMENT_PRECISION_HIGH", "_NERIO_FRAGMENT_PRECISION_HIGH"},
    {"GL_OES_sample_variables", "_NERIO_OES_sample_variables"},
    {"GL_OES_shader_multisample_interpolation", "_NERIO_OES_shader_multisample_interpolation"},
    {"GL_OES_sample_shading", "_NERIO_OES_sample_shading"},
    {"GL_EXT_shader_integer_mix", "_NERIO_EXT_shader_integer_mix"},
    {"GL_OES_texture_storage_multisample_2d_array",
     "_NERIO_OES_texture_storage_multisample_2d_array"},
    {"GL_KHR_blend_equation_advanced", "_NERIO_KHR_blend_equation_advanced"},
}};
constexpr size_t gl33MacroCount = 2;
static_assert(std::all_of(macroRenames.begin(), macroRenames.end(), [](const MacroRename &m) {
    return m.esName.substr(2) == m.desktopName.substr(6);
}));

// Layout qualifiers of KHR_blend_equation_advanced. Their #extension never reaches the
// host, so the words are taken out of their layout lists.
constexpr std::array<string_view, 16> blendSupportQualifiers = {
    "blend_support_multiply",       "blend_support_screen",    "blend_support_overlay",
    "blend_support_darken",         "blend_support_lighten",   "blend_support_colordodge",
    "blend_support_colorburn",      "blend_support_hardlight", "blend_support_softlight",
    "blend_support_difference",     "blend_support_exclusion", "blend_support_hsl_hue",
    "blend_support_hsl_saturation", "blend_support_hsl_color", "blend_support_hsl_luminosity",
    "blend_support_all_equations",
};

constexpr string_view whiteSpace = " \t\n\v\f\r";
// The layout-list cleanup skips only these blanks.
constexpr string_view layoutBlanks = " \n\r\t";

bool isWhiteSpace(char c) {
    return whiteSpace.find(c) != npos;
}
bool whiteSpaceAt(string_view text, size_t pos) {
    return pos < text.size() && isWhiteSpace(text[pos]);
}
// A keyword begins a statement when white space or ';' precedes it, or nothing does.
bool startsStatement(string_view text, size_t pos) {
    return pos == 0 || isWhiteSpace(text[pos - 1]) || text[pos - 1] == ';';
}
bool contains(string_view text, string_view part) {
    return text.find(part) != npos;
}

// Scans comments left to right. Kept across queries at increasing offsets of one text,
// it makes a search pass cost one scan rather than one scan per match. Its state depends
// only on the characters before `examined()`, so it stays valid across edits of the text
// at or after that offset.
class CommentScan {
  public:
    // Examines the characters before `position` that were not examined yet.
    bool inside(string_view text, size_t position);
    size_t examined() const { return next_; }

  private:
    // slash: a '/' in code, which opens a comment if '/' or '*' follows. star: a '*' in a
    // block comment, which closes it if '/' follows.
    enum class State { code, slash, lineComment, blockComment, star };
    size_t next_ = 0; // first character not examined yet
    State state_ = State::code;
};

bool CommentScan::inside(string_view text, size_t position) {
    position = std::min(position, text.size());
    if (position < next_) *this = CommentScan{};
    for (; next_ < position; ++next_) {
        char c = text[next_];
        switch (state_) {
        case State::code:
            if (c == '/') state_ = State::slash;
            break;
        case State::slash:
            // The opening '*' cannot also close: "/*/" stays open.
            state_ = c == '/' ? State::lineComment : c == '*' ? State::blockComment : State::code;
            break;
        case State::lineComment:
            if (c == '\n') state_ = State::code;
            break;
        case State::blockComment:
            if (c == '*') state_ = State::star;
            break;
        case State::star:
            // The closing '/' is examined again, so "*//" opens a line comment.
            state_ = c == '/' ? State::slash : c == '*' ? State::star : State::blockComment;
            break;
        }
    }
    // A pending '/' or '*' is decided by the character at `position`.
    char at = position < text.size() ? text[position] : '\0';
    switch (state_) {
    case State::code:
        return false;
    case State::slash:
        return at == '/' || at == '*';
    case State::star:
        return at != '/';
    default:
        return true;
    }
}

// The body being rewritten. It sits in the output string right after the header, so a
// translation fills one buffer. Offsets are relative to the body's start.
class Body {
  public:
    Body(std::string &out, size_t start) : out_(out), start_(start) {}

    string_view text() const { return string_view(out_).substr(start_); }
    size_t find(string_view part, size_t from) const { return text().find(part, from); }
    bool inComment(size_t pos) { return comments_.inside(text(), pos); }

    // Edits keep the comment scan when they leave what it examined alone: rescanning
    // from the start after every replacement would make a pass quadratic.
    void erase(size_t pos, size_t count) {
        out_.erase(start_ + pos, count);
        if (pos < comments_.examined()) comments_ = CommentScan{};
    }
    void replace(size_t pos, size_t count, string_view with) {
        out_.replace(start_ + pos, count, with);
        if (pos < comments_.examined()) comments_ = CommentScan{};
    }

  private:
    std::string &out_;
    size_t start_;
    CommentScan comments_;
};

// Removes from `pos` through the next `terminator`, or to the end when none follows.
void eraseThrough(Body &body, size_t pos, char terminator) {
    size_t end = body.text().find(terminator, pos);
    body.erase(pos, end == npos ? npos : end - pos + 1);
}

// `precision mediump float;` means nothing to GLSL 1.20.
void removePrecisionStatements(Body &body) {
    constexpr string_view keyword = "precision";
    size_t pos = body.find(keyword, 0);
    while (pos != npos) {
        string_view text = body.text();
        if (startsStatement(text, pos) && whiteSpaceAt(text, pos + keyword.size()) &&
            !body.inComment(pos)) {
            eraseThrough(body, pos, ';');
            pos = body.find(keyword, 0);
        } else {
            pos = body.find(keyword, pos + keyword.size());
        }
    }
}

// `#pragma STDGL invariant(all)`: invariance is not carried to the host. A pragma inside
// a comment stays, since cutting it with its line feed would pull the next line into a
// line comment.
void removeInvariantAllPragmas(Body &body) {
    constexpr string_view directive = "#pragma";
    size_t pos = body.find(directive, 0);
    while (pos != npos) {
        if (body.inComment(pos)) {
            pos = body.find(directive, pos + directive.size());
            continue;
        }
        string_view text = body.text();
        size_t lineEnd = text.find('\n', pos);
        size_t argsStart = pos + directive.size();
        string_view args = text.substr(argsStart, lineEnd == npos ? npos : lineEnd - argsStart);
        if (contains(args, "STDGL") && contains(args, "invariant") && contains(args, "all")) {
            eraseThrough(body, pos, '\n');
            pos = body.find(directive, 0);
        } else {
            pos = lineEnd == npos ? npos : body.find(directive, lineEnd);
        }
    }
}

// True when an `invariant` statement declares a variable (`invariant varying vec4 v;`,
// `invariant out vec4 v;`): the preamble's empty `invariant` macro turns it into a plain
// declaration. `statement` runs from after the keyword up to the ';'.
bool declaresVariable(string_view statement) {
    for (string_view storage : {string_view("varying"), string_view("out")}) {
        size_t at = statement.find(storage);
        if (at != npos && at > 0 && isWhiteSpace(statement[at - 1]) &&
            whiteSpaceAt(statement, at + storage.size()))
            return true;
    }
    return false;
}

// Removes `invariant gl_Position;` and other redeclarations, which the empty macro would
// turn into bare expressions. Words in comments are left alone: cutting from a comment
// to the next ';' would swallow code.
void removeInvariantRedeclarations(Body &body) {
    constexpr string_view keyword = "invariant";
    size_t pos = body.find(keyword, 0);
    while (pos != npos) {
        if (body.inComment(pos)) {
            pos = body.find(keyword, pos + keyword.size());
            continue;
        }
        string_view text = body.text();
        size_t end = pos + keyword.size();
        size_t semicolon = text.find(';', end);
        string_view statement = text.substr(end, semicolon == npos ? npos : semicolon - end);
        if (startsStatement(text, pos) && whiteSpaceAt(text, end) && !declaresVariable(statement)) {
            eraseThrough(body, pos, ';');
            pos = body.find(keyword, 0);
        } else {
            pos = semicolon == npos ? npos : body.find(keyword, semicolon);
        }
    }
}

// #extension and #version lines: the header carries the desktop version, and the ES
// extension names mean nothing to the host.
void removeDirectiveLines(Body &body, string_view directive) {
    size_t pos = body.find(directive, 0);
    while (pos != npos) {
        if (body.inComment(pos)) {
            pos = body.find(directive, pos + directive.size());
            continue;
        }
        eraseThrough(body, pos, '\n');
        pos = body.find(directive, 0);
    }
}

void replaceOutsideComments(Body &body, string_view from, string_view to) {
    size_t pos = body.find(from, 0);
    while (pos != npos) {
        if (body.inComment(pos)) {
            pos = body.find(from, pos + from.size());
            continue;
        }
        body.replace(pos, from.size(), to);
        pos = body.find(from, pos + 1);
    }
}

// After a qualifier left the layout list at `paren`, removes the then empty `layout`, and
// the `out` of a declaration `layout(...) out;` that would be left with nothing to say.
void removeEmptyLayout(Body &body, size_t paren) {
    constexpr string_view layout = "layout";
    constexpr string_view storage = "out";
    size_t at = body.text().rfind(layout, paren);
    if (at == npos) return;
    body.erase(at, layout.size());
    string_view text = body.text();
    size_t word = text.find_first_not_of(layoutBlanks, at);
    if (word == npos || text.substr(word, storage.size()) != storage) return;
    size_t next = text.find_first_not_of(layoutBlanks, word + storage.size());
    if (next != npos && text[next] == ';') body.erase(word, storage.size());
}

// Mends the list around `pos`, where a qualifier was just removed, so no comma or empty
// parenthesis is left behind.
void closeQualifierGap(Body &body, size_t pos) {
    string_view text = body.text();
    size_t after = text.find_first_not_of(layoutBlanks, pos);
    size_t before = pos == 0 ? npos : text.find_last_not_of(layoutBlanks, pos - 1);
    if (after == npos || before == npos) return;
    char next = text[after];
    char previous = text[before];
    if (next == ')' && previous == ',') {
        body.erase(before, 1);
    } else if (next == ')' && previous == '(') {
        body.erase(after, 1);
        body.erase(before, 1);
        removeEmptyLayout(body, before);
    } else if (next == ',' && previous == ',') {
        body.erase(before, 1);
    } else if (next == ',' && previous == '(') {
        body.erase(after, 1);
    }
}

void removeBlendSupportQualifiers(Body &body) {
    for (string_view word : blendSupportQualifiers) {
        size_t pos = body.find(word, 0);
        while (pos != npos) {
            if (body.inComment(pos)) {
                pos = body.find(word, pos + word.size());
                continue;
            }
            body.erase(pos, word.size());
            closeQualifierGap(body, pos);
            pos = body.find(word, pos + 1);
        }
    }
}

ShaderForm shaderFormOf(std::uint32_t shaderType, string_view esText) {
    if (shaderType == glComputeShader) return compute;
    bool es3 = std::any_of(es3Markers.begin(), es3Markers.end(),
                           [&](string_view marker) { return contains(esText, marker); });
    if (shaderType == glVertexShader) return es3 ? vertexEs3 : vertexEs2;
    return es3 ? fragmentEs3 : fragmentEs2;
}

} // namespace

bool isInsideComment(string_view text, size_t position) {
    return CommentScan{}.inside(text, position);
}

bool usesPointCoord(string_view esText) {
    constexpr string_view name = "gl_PointCoord";
    CommentScan comments;
    for (size_t pos = esText.find(name); pos != npos; pos = esText.find(name, pos + name.size()))
        if (!comments.inside(esText, pos)) return true;
    return false;
}

TranslatedShader translateShaderSource(std::uint32_t shaderType, string_view esText,
                                       bool hostSupportsGL43) {
    const HeaderLayout &layout = headerLayouts[shaderFormOf(shaderType, esText)][hostSupportsGL43];
    std::span<const MacroRename> macros(macroRenames.data(),
                                        hostSupportsGL43 ? macroRenames.size() : gl33MacroCount);

    constexpr string_view defineStart = "#define ";
    constexpr string_view defineEnd = " 1\n";
    size_t headerSize = layout.version.size() + layout.preamble[0].size() +
                        layout.preamble[1].size() +
                        (layout.mixOverloads ? glsl::mixOverloads.size() : 0);
    for (const MacroRename &macro : macros)
        headerSize += defineStart.size() + macro.desktopName.size() + defineEnd.size();

    TranslatedShader result;
    std::string &out = result.desktopText;
    out.reserve(headerSize + esText.size());
    out += layout.version;
    for (const MacroRename &macro : macros) {
        out += defineStart;
        out += macro.desktopName;
        out += defineEnd;
    }
    if (layout.mixOverloads) out += glsl::mixOverloads;
    for (string_view part : layout.preamble) out += part;

    Body body(out, out.size());
    out += esText;
    removePrecisionStatements(body);
    removeInvariantAllPragmas(body);
    removeInvariantRedeclarations(body);
    removeDirectiveLines(body, "#extension");
    removeDirectiveLines(body, "#version");
    replaceOutsideComments(body, "samplerExternalOES", "sampler2D");
    removeBlendSupportQualifiers(body);
    for (const MacroRename &macro : macros)
        replaceOutsideComments(body, macro.esName, macro.desktopName);

    // The ES text as received decides: the rewriting may move comment boundaries.
    result.usesPointCoord = usesPointCoord(esText);
    return result;
}
