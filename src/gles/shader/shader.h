// Shaders and programs: translation of OpenGL ES Shading Language sources into the
// desktop GLSL that the host driver compiles, and the records kept beside host shaders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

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

// Adds the stereo shift uniform to a vertex shader: its declaration before the first
// "void main" and the shift as the last statement of that body. Nothing (the text stays
// as it is) when there is no "void main" or its braces never balance.
std::optional<std::string> injectStereoShift(std::string_view text);

// ---- Shader records ----

// What the library keeps beside a host shader object: what the host cannot report in ES
// terms, since it only ever sees the translated text.
struct ShaderRecord {
    std::uint32_t name = 0;         // the host shader name
    std::string source;             // the application's ES text, as joined, untranslated
    std::int32_t compileStatus = 0; // of the last compile; 0 again after every new source
    std::string infoLog;            // host log of the last failed compile
    bool usesPointCoord = false;    // of the current source
};

// The longest compile log kept, without its NUL.
inline constexpr std::size_t maxShaderInfoLog = 1023;

// The shader records of one ES context, by host name. Records are never removed: a
// deleted shader keeps its record until the host hands its name out again and
// glCreateShader resets it.
class ShaderTable {
  public:
    // Resets the record of `name` to a new shader's, adding it when missing.
    void create(std::uint32_t name);
    // A new source, which also clears the compile status. Nothing for a missing name.
    void setSource(std::uint32_t name, std::string esText, bool usesPointCoord);
    // An empty `log` clears the stored one. Nothing for a missing name.
    void setCompileResult(std::uint32_t name, bool compiled, std::string_view log = {});
    // The record of `name`, or an empty one (name 0, no source, status 0) when missing.
    // The reference stays valid; later updates show through it.
    const ShaderRecord &find(std::uint32_t name) const;

  private:
    std::unordered_map<std::uint32_t, ShaderRecord> records_;
};

// The table of the current context. Before any context was made current, a table that
// belongs to no context, so that shader calls still keep their records.
ShaderTable &currentShaderTable();

// The operations on the current context's table that the program code uses.
inline void createShaderRecord(std::uint32_t name) {
    currentShaderTable().create(name);
}
inline void setShaderSource(std::uint32_t name, std::string esText, bool usesPointCoord) {
    currentShaderTable().setSource(name, std::move(esText), usesPointCoord);
}
inline void setCompileResult(std::uint32_t name, bool compiled, std::string_view log = {}) {
    currentShaderTable().setCompileResult(name, compiled, log);
}
inline const ShaderRecord &getShaderRecord(std::uint32_t name) {
    return currentShaderTable().find(name);
}

// ---- Program records ----

// What the library keeps beside a host program object: its own link verdict and log
// under the emulated GPU's rules, and what program binaries carry besides the host's.
struct ProgramRecord {
    std::uint32_t name = 0;            // the host program name
    std::int32_t linkStatus = 0;       // the library's verdict of the last link or binary load
    std::int32_t programStats[3] = {}; // set by a link, carried through program binaries
    bool usesPointCoord = false;       // of the fragment shader attached last
    std::string infoLog;               // host log of a failed link, or the library's message
};

// The longest link log kept, without its NUL.
inline constexpr std::size_t maxProgramInfoLog = 1023;

// The statistics a link records, after the Use_ES_Compiler setting (non-zero, zero).
inline constexpr std::int32_t esCompilerProgramStats[3] = {32, 32, 32};
inline constexpr std::int32_t hostCompilerProgramStats[3] = {9, 4, 0};

// The program records of one ES context, by host name. A record lives from
// glCreateProgram to glDeleteProgram.
class ProgramTable {
  public:
    // Resets the record of `name` to a new program's, adding it when missing.
    void create(std::uint32_t name);
    void remove(std::uint32_t name);
    // An empty `log` clears the stored one. Updates do nothing for a missing name.
    void setLinkResult(std::uint32_t name, bool linked, std::string_view log = {});
    void setStats(std::uint32_t name, std::int32_t a, std::int32_t b, std::int32_t c);
    void setPointCoord(std::uint32_t name, bool usesPointCoord);
    // The record of `name`, or an empty one (all zero) when missing. The reference stays
    // valid until the record is removed; later updates show through it.
    const ProgramRecord &find(std::uint32_t name) const;

  private:
    std::unordered_map<std::uint32_t, ProgramRecord> records_;
};

// The table of the current context, or one that belongs to no context before the first
// make-current.
ProgramTable &currentProgramTable();

inline void createProgramRecord(std::uint32_t name) {
    currentProgramTable().create(name);
}
inline void setLinkResult(std::uint32_t name, bool linked, std::string_view log = {}) {
    currentProgramTable().setLinkResult(name, linked, log);
}
inline void setProgramStats(std::uint32_t name, std::int32_t a, std::int32_t b, std::int32_t c) {
    currentProgramTable().setStats(name, a, b, c);
}
inline void setProgramPointCoord(std::uint32_t name, bool usesPointCoord) {
    currentProgramTable().setPointCoord(name, usesPointCoord);
}
inline const ProgramRecord &getProgramRecord(std::uint32_t name) {
    return currentProgramTable().find(name);
}

// ---- Program binaries ----

// The library's header in front of the host's program binary: the three statistics
// (little-endian 32-bit) and the point-coordinate flag (one byte).
inline constexpr std::size_t programBinaryHeaderSize = 13;

struct ProgramBinaryHeader {
    std::int32_t programStats[3] = {};
    bool usesPointCoord = false;
};

// Both take the header's programBinaryHeaderSize bytes.
void writeProgramBinaryHeader(const ProgramBinaryHeader &header, unsigned char *out);
ProgramBinaryHeader readProgramBinaryHeader(const unsigned char *in);

// ---- Shader dump ----

// One record of the shader-dump file: the program's shader pair under a "shaderpair:"
// line naming the program (hexadecimal) and the halves of `counter`.
std::string formatShaderDump(std::uint32_t program, std::int64_t counter,
                             std::string_view vertexSource, std::string_view fragmentSource);
// Appends the shader pair attached to `program` to the file named by the settings;
// skipped silently when the file cannot be opened.
void dumpShaderPair(std::uint32_t program);

// ---- Point sprites ----

// Around a host draw of `mode`: for GL_POINTS, turns the host's point sprites and
// shader point size on (and coordinate replacement on unit 0 when the current program's
// fragment shader reads gl_PointCoord), and off again afterwards. Other modes do nothing.
void beginPointDraw(std::uint32_t mode);
void endPointDraw(std::uint32_t mode);
