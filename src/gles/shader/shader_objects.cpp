// The shader entry points. The host creates, compiles and deletes the shader objects and
// only ever sees the translated desktop text; the application sees its own ES text, and
// the compile status and log, from the shader's record.
#include "shader.h"

#include "entry.h"
#include "os.h"
#include "state.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// The queries glGetShaderiv accepts.
constexpr GLenum shaderQueries[] = {GL_SHADER_TYPE, GL_DELETE_STATUS, GL_COMPILE_STATUS,
                                    GL_INFO_LOG_LENGTH, GL_SHADER_SOURCE_LENGTH};

// Developer aid: with ES_SHOW_TRANSLATED_SHADER set (and not "0"), a failed compile also
// prints the desktop text the host rejected, since the host log's line numbers and
// messages refer to that text.
bool showTranslatedShader() {
    static const bool show = [] {
        const char *value = platform::environment("ES_SHOW_TRANSLATED_SHADER");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return show;
}

void printTranslatedSource(GLuint shader) {
    GLint size = 0;
    host.glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &size);
    if (size <= 0) return;
    std::string text(static_cast<std::size_t>(size), '\0');
    GLsizei written = 0;
    host.glGetShaderSource(shader, size, &written, text.data());
    text.resize(static_cast<std::size_t>(std::clamp(written, 0, size)));
    std::printf("Translated source:\n%s\n", text.c_str());
}

// What ES reports for a name the host does not know as a shader.
GLenum notAShaderError(GLuint name) {
    return host.glIsProgram(name) ? GL_INVALID_OPERATION : GL_INVALID_VALUE;
}

// The bytes string `i` contributes: up to its NUL, or its given length. A NUL within
// the given length also ends it, so that the joined text never holds one: the host gets
// that text as one NUL-terminated string and would silently lose everything after it.
std::size_t contributedLength(const GLchar *text, const GLint *lengths, GLsizei i) {
    if (!lengths || lengths[i] < 0) return std::strlen(text);
    const std::size_t given = static_cast<std::size_t>(lengths[i]);
    const void *nul = std::memchr(text, '\0', given);
    return nul ? static_cast<std::size_t>(static_cast<const GLchar *>(nul) - text) : given;
}

// Joins the application's strings into one ES text. False, with nothing joined, when a
// string the call needs is missing (a null string counts only with length 0).
bool joinSource(GLsizei count, const GLchar *const *strings, const GLint *lengths,
                std::string &esText) {
    if (!strings) return false;
    std::size_t total = 0;
    for (GLsizei i = 0; i < count; ++i) {
        if (strings[i])
            total += contributedLength(strings[i], lengths, i);
        else if (!lengths || lengths[i] != 0)
            return false;
    }
    esText.reserve(total);
    for (GLsizei i = 0; i < count; ++i)
        if (strings[i]) esText.append(strings[i], contributedLength(strings[i], lengths, i));
    return true;
}

// Copies as much of `text` as `bufSize` allows, with a NUL, into `out` (when there is
// room and a buffer); returns the bytes that fit, without the NUL.
GLsizei copyOut(std::string_view text, GLsizei bufSize, GLchar *out) {
    if (bufSize <= 0) return 0;
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(bufSize) - 1);
    if (out) {
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
    }
    return static_cast<GLsizei>(n);
}

// A text's length as the ES queries report it: with its NUL, or 0 when empty.
GLint reportedLength(const std::string &text) {
    return text.empty() ? 0 : static_cast<GLint>(std::min<std::size_t>(text.size() + 1, INT_MAX));
}

} // namespace

extern "C" {

ES_EXPORT GLuint GL_APIENTRY glCreateShader(GLenum type) {
    const GLuint shader = host.glCreateShader(type);
    // A name the host hands out again after a delete starts afresh.
    if (host.glIsShader(shader)) createShaderRecord(shader);
    esCheckError("glCreateShader");
    return shader;
}

} // extern "C"

namespace {

void shaderSourceStep(GLuint shader, GLsizei count, const GLchar *const *strings,
                      const GLint *lengths) {
    if (!host.glIsShader(shader)) {
        esSetError(notAShaderError(shader));
        return esCheckError("glShaderSource");
    }
    std::string esText;
    if (count <= 0 || !joinSource(count, strings, lengths, esText)) {
        esSetError(GL_INVALID_VALUE);
        return esCheckError("glShaderSource");
    }
    GLint type = 0;
    host.glGetShaderiv(shader, GL_SHADER_TYPE, &type);
    const TranslatedShader translated =
        translateShaderSource(static_cast<std::uint32_t>(type), esText, hostSupportsGL43);
    if (host.glIsShader(shader))
        setShaderSource(shader, std::move(esText), translated.usesPointCoord);
    const GLchar *desktopText = translated.desktopText.c_str();
    host.glShaderSource(shader, 1, &desktopText, nullptr);
    esCheckError("glShaderSource");
}

// With stereo rendering on, a vertex shader's source gets the shift uniform first.
void stereoShaderSource(GLuint shader, GLsizei count, const GLchar *const *strings,
                        const GLint *lengths) {
    GLint type = 0;
    if (host.glIsShader(shader)) {
        glGetShaderiv(shader, GL_SHADER_TYPE, &type);
    } else {
        esSetError(notAShaderError(shader));
        esCheckError("glGetShaderiv");
    }
    std::string joined;
    // A single string is taken up to its NUL, whatever its length says.
    const bool joinedOk = count == 1 ? strings && strings[0] && (joined = strings[0], true)
                                     : count > 0 && joinSource(count, strings, lengths, joined);
    std::optional<std::string> rewritten;
    if (type == GL_VERTEX_SHADER && joinedOk) rewritten = injectStereoShift(joined);
    if (!rewritten) return shaderSourceStep(shader, count, strings, lengths);
    const GLchar *text = rewritten->c_str();
    shaderSourceStep(shader, 1, &text, nullptr);
}

} // namespace

extern "C" {

ES_EXPORT void GL_APIENTRY glShaderSource(GLuint shader, GLsizei count,
                                          const GLchar *const *strings, const GLint *lengths) {
    if (emulatorSettings.enableS3D)
        stereoShaderSource(shader, count, strings, lengths);
    else
        shaderSourceStep(shader, count, strings, lengths);
}

ES_EXPORT void GL_APIENTRY glCompileShader(GLuint shader) {
    if (!host.glIsShader(shader)) return esCheckError("glCompileShader");
    host.glCompileShader(shader);
    GLint compiled = GL_FALSE;
    host.glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled) {
        setCompileResult(shader, true);
    } else {
        GLchar log[maxShaderInfoLog + 1] = {};
        host.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::printf("ERROR: %s\n", log);
        if (showTranslatedShader()) printTranslatedSource(shader);
        std::fflush(stdout);
        setCompileResult(shader, false, log);
    }
    esCheckError("glCompileShader");
}

ES_EXPORT void GL_APIENTRY glGetShaderiv(GLuint shader, GLenum pname, GLint *params) {
    if (!host.glIsShader(shader)) {
        esSetError(notAShaderError(shader));
        return esCheckError("glGetShaderiv");
    }
    if (std::find(std::begin(shaderQueries), std::end(shaderQueries), pname) ==
        std::end(shaderQueries)) {
        esSetError(GL_INVALID_ENUM);
        return esCheckError("glGetShaderiv");
    }
    // Nowhere to answer: the host driver would write through the null pointer.
    if (!params) return esCheckError("glGetShaderiv");
    const ShaderRecord &record = getShaderRecord(shader);
    switch (pname) {
    case GL_COMPILE_STATUS:
        *params = record.compileStatus;
        break;
    case GL_INFO_LOG_LENGTH:
        *params = reportedLength(record.infoLog);
        break;
    case GL_SHADER_SOURCE_LENGTH:
        *params = reportedLength(record.source);
        break;
    default:
        host.glGetShaderiv(shader, pname, params);
        break;
    }
    esCheckError("glGetShaderiv");
}

ES_EXPORT void GL_APIENTRY glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei *length,
                                              GLchar *infoLog) {
    if (!host.glIsShader(shader)) {
        // The host reports the ES error for programs and unknown names alike.
        return passThrough("glGetShaderInfoLog",
                           [&] { host.glGetShaderInfoLog(shader, bufSize, length, infoLog); });
    }
    // `length` counts the bytes written, so a caller that trusts it stays in its buffer.
    const GLsizei written = copyOut(getShaderRecord(shader).infoLog, bufSize, infoLog);
    if (length) *length = written;
    esCheckError("glGetShaderInfoLog");
}

ES_EXPORT void GL_APIENTRY glGetShaderSource(GLuint shader, GLsizei bufSize, GLsizei *length,
                                             GLchar *source) {
    // These errors stay pending without the check: the next entry point logs them.
    if (!host.glIsShader(shader)) return esSetError(GL_INVALID_OPERATION);
    if (bufSize < 0) return esSetError(GL_INVALID_VALUE);
    const GLsizei written = copyOut(getShaderRecord(shader).source, bufSize, source);
    if (length) *length = written;
    esCheckError("glGetShaderSource");
}

} // extern "C"
