// Program binaries: the host's binary behind a 13-byte header of the library's own, which
// carries what the program record holds beyond the host program.
#include "shader.h"

#include "program_common.h"

#include <iterator>

using namespace programs;

namespace {

// Kept as GLsizei so that it can be subtracted from and added to the API's lengths directly.
constexpr GLsizei headerBytes = static_cast<GLsizei>(programBinaryHeaderSize);

// Little-endian whatever the machine's byte order: byte i holds bits 8i to 8i+7, so 0x01020304 is
// stored as 04 03 02 01.
void putInt32(unsigned char *out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

std::int32_t getInt32(const unsigned char *in) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

} // namespace

// Stats go at bytes 0, 4 and 8 and the flag at byte 12. `out` must have room for headerBytes.
void writeProgramBinaryHeader(const ProgramBinaryHeader &header, unsigned char *out) {
    for (int i = 0; i < 3; ++i) putInt32(out + 4 * i, header.programStats[i]);
    out[12] = header.usesPointCoord ? 1 : 0;
}

// Any nonzero flag byte reads as true.
ProgramBinaryHeader readProgramBinaryHeader(const unsigned char *in) {
    ProgramBinaryHeader header;
    for (int i = 0; i < 3; ++i) header.programStats[i] = getInt32(in + 4 * i);
    header.usesPointCoord = in[12] != 0;
    return header;
}

extern "C" {

ES_EXPORT void GL_APIENTRY glGetProgramBinary(GLuint program, GLsizei bufSize, GLsizei *length,
                                              GLenum *binaryFormat, void *binary) {
    GLint hostLength = 0;
    // The host's length is asked for first so that the room for header plus binary can be tested
    // before anything is written.
    host.glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &hostLength);
    if (reRecord(collectError())) return esCheckError("glGetProgramBinary");
    // Summed as long long so that a host length near the GLsizei maximum cannot overflow past the
    // test. Example: bufSize 100 with a host length of 90 needs 103 bytes and is refused.
    if (static_cast<long long>(hostLength) + headerBytes > bufSize) {
        esSetError(GL_INVALID_OPERATION);
        return esCheckError("glGetProgramBinary");
    }
    // Nowhere to write the header to.
    if (!binary) {
        esSetError(GL_INVALID_VALUE);
        return esCheckError("glGetProgramBinary");
    }
    auto *bytes = static_cast<unsigned char *>(binary);
    // The host writes after the header into the remaining room, and `length` first receives only
    // the host's count.
    host.glGetProgramBinary(program, bufSize - headerBytes, length, binaryFormat,
                            bytes + headerBytes);
    if (reRecord(collectError())) return esCheckError("glGetProgramBinary");
    // The header is written only after the host call raised no error.
    const ProgramRecord &record = getProgramRecord(program);
    ProgramBinaryHeader header;
    std::copy(std::begin(record.programStats), std::end(record.programStats), header.programStats);
    header.usesPointCoord = record.usesPointCoord;
    writeProgramBinaryHeader(header, bytes);
    // The reported length covers the header, so the caller hands the whole block back to
    // glProgramBinary.
    if (length) *length += headerBytes;
    esCheckError("glGetProgramBinary");
}

ES_EXPORT void GL_APIENTRY glProgramBinary(GLuint program, GLenum binaryFormat, const void *binary,
                                           GLsizei length) {
    // Without a whole header there is no binary of this library: refused before anything
    // past the caller's data is read.
    if (!binary || length < headerBytes) {
        esSetError(GL_INVALID_VALUE);
        return esCheckError("glProgramBinary");
    }
    const auto *bytes = static_cast<const unsigned char *>(binary);
    // The host sees only the bytes after the header.
    host.glProgramBinary(program, binaryFormat, bytes + headerBytes, length - headerBytes);
    if (reRecord(collectError())) return esCheckError("glProgramBinary");
    // The header is applied only after the host accepted the binary, so a refused binary leaves
    // the program record untouched.
    const ProgramBinaryHeader header = readProgramBinaryHeader(bytes);
    setProgramStats(program, header.programStats[0], header.programStats[1],
                    header.programStats[2]);
    setProgramPointCoord(program, header.usesPointCoord);
    GLint linked = GL_FALSE;
    host.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked) {
        setLinkResult(program, true);
    } else {
        // Zero-filled with one extra byte, so the log stays NUL-terminated even when truncated at
        // maxProgramInfoLog.
        GLchar log[maxProgramInfoLog + 1] = {};
        host.glGetProgramInfoLog(program, sizeof log, nullptr, log);
        setLinkResult(program, false, log);
    }
    esCheckError("glProgramBinary");
}

} // extern "C"
