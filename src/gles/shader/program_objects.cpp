// The program entry points: the host creates and links the programs; the library adds
// the emulated GPU's link rules, keeps its own verdict and log, and offers the magenta
// fragment shader and the shader dump as developer aids.
#include "shader.h"

#include "program_common.h"
#include "state.h"

#include <iterator>

using namespace programs;

namespace {

constexpr char tooManyAttributesMessage[] = "Exceeded the MAX_VERTEX_ATTRIBS, (8)";
constexpr char twoShadersMessage[] = "Shader link failed -- Valid link requires two shaders "
                                     "(Exactly 1 vertex shader and exactly 1 pixel shader)";
constexpr char attributeLocationMessage[] =
    "ES Emulator internal error because of unhandled driver implementation.  Ask for "
    "emulator fix.";

// Replaces the fragment shader of the program the Magenta_Shader_Number setting names,
// so that the developer sees which draws use it.
constexpr char magentaFragmentSource[] = " void main()\n"
                                         "   {\n"
                                         "      precision mediump float;\n"
                                         "      gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0);\n"
                                         "   }\n";

// The queries glGetProgramiv accepts; the others are desktop-only.
constexpr GLenum programQueries[] = {
    GL_PROGRAM_SEPARABLE,
    GL_COMPUTE_WORK_GROUP_SIZE,
    GL_PROGRAM_BINARY_LENGTH,
    GL_ACTIVE_UNIFORM_BLOCKS,
    GL_DELETE_STATUS,
    GL_LINK_STATUS,
    GL_VALIDATE_STATUS,
    GL_INFO_LOG_LENGTH,
    GL_ATTACHED_SHADERS,
    GL_ACTIVE_UNIFORMS,
    GL_ACTIVE_UNIFORM_MAX_LENGTH,
    GL_ACTIVE_ATTRIBUTES,
    GL_ACTIVE_ATTRIBUTE_MAX_LENGTH,
    GL_TRANSFORM_FEEDBACK_VARYING_MAX_LENGTH,
    GL_TRANSFORM_FEEDBACK_BUFFER_MODE,
    GL_TRANSFORM_FEEDBACK_VARYINGS,
    GL_ACTIVE_ATOMIC_COUNTER_BUFFERS,
};

GLint shaderType(GLuint shader) {
    GLint type = 0;
    host.glGetShaderiv(shader, GL_SHADER_TYPE, &type);
    return type;
}

void substituteMagentaShader(GLuint shader) {
    const GLchar *text = magentaFragmentSource;
    glShaderSource(shader, 1, &text, nullptr); // through the translation like any source
    // Compiled on the host only: the record's compile status stays 0.
    host.glCompileShader(shader);
}

// The host links; the library then applies the emulated GPU's rules. The host program
// stays linked whatever the verdict, so single-stage programs remain usable.
void linkUnderEsRules(GLuint program) {
    host.glLinkProgram(program);
    GLint linked = GL_FALSE;
    host.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked) {
        GLint attributes = 0;
        host.glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &attributes);
        if (attributes > maxVertexAttribs)
            return setLinkResult(program, false, tooManyAttributesMessage);
        for (GLint i = 0; i < attributes; ++i) {
            GLchar name[512] = {};
            GLint size = 0;
            GLenum type = 0;
            host.glGetActiveAttrib(program, static_cast<GLuint>(i), sizeof name, nullptr, &size,
                                   &type, name);
            if (host.glGetAttribLocation(program, name) >= maxVertexAttribs)
                logMessage(attributeLocationMessage);
        }
    }
    GLint stillLinked = GL_TRUE; // a query that fails counts as linked
    host.glGetProgramiv(program, GL_LINK_STATUS, &stillLinked);
    if (!stillLinked) {
        GLchar log[maxProgramInfoLog + 1] = {};
        host.glGetProgramInfoLog(program, sizeof log, nullptr, log);
        return setLinkResult(program, false, log);
    }
    setLinkResult(program, true);
    GLsizei count = 0;
    GLuint shaders[3] = {};
    host.glGetAttachedShaders(program, 3, &count, shaders);
    if (count != 2) return setLinkResult(program, false, twoShadersMessage);
    const auto &stats =
        emulatorSettings.useEsCompiler ? esCompilerProgramStats : hostCompilerProgramStats;
    setProgramStats(program, stats[0], stats[1], stats[2]);
}

} // namespace

extern "C" {

ES_EXPORT GLuint GL_APIENTRY glCreateProgram() {
    const GLuint program = host.glCreateProgram();
    if (host.glIsProgram(program)) createProgramRecord(program);
    esCheckError("glCreateProgram");
    return program;
}

ES_EXPORT void GL_APIENTRY glDeleteProgram(GLuint program) {
    currentProgramTable().remove(program);
    host.glDeleteProgram(program);
    esCheckError("glDeleteProgram");
}

ES_EXPORT void GL_APIENTRY glAttachShader(GLuint program, GLuint shader) {
    const bool isProgram = host.glIsProgram(program);
    const bool isShader = host.glIsShader(shader);
    if ((!isProgram && host.glIsShader(program)) || (!isShader && host.glIsProgram(shader))) {
        esSetError(GL_INVALID_OPERATION);
        return esCheckError("glAttachShader");
    }
    if (isProgram && !isShader) {
        esSetError(GL_INVALID_VALUE);
        return esCheckError("glAttachShader");
    }
    const GLint type = isShader ? shaderType(shader) : 0;
    // The program takes the point-coordinate need of its fragment shader now; a later
    // source of that shader counts only once it is attached again.
    if (isProgram && type == GL_FRAGMENT_SHADER)
        setProgramPointCoord(program, getShaderRecord(shader).usesPointCoord);
    // The setting names a program by its GL name; 0, the default, names none.
    const int magenta = emulatorSettings.magentaShaderNumber;
    if (magenta != 0 && program == static_cast<GLuint>(magenta) && type == GL_FRAGMENT_SHADER)
        substituteMagentaShader(shader);
    host.glAttachShader(program, shader);
    esCheckError("glAttachShader");
}

ES_EXPORT void GL_APIENTRY glLinkProgram(GLuint program) {
    if (!host.glIsProgram(program)) {
        esSetError(notAProgramError(program));
        return esCheckError("glLinkProgram");
    }
    if (emulatorSettings.dumpShaders) dumpShaderPair(program);
    linkUnderEsRules(program);
    esCheckError("glLinkProgram");
}

ES_EXPORT void GL_APIENTRY glGetProgramiv(GLuint program, GLenum pname, GLint *params) {
    if (!host.glIsProgram(program)) {
        esSetError(notAProgramError(program));
        return esCheckError("glGetProgramiv");
    }
    if (std::find(std::begin(programQueries), std::end(programQueries), pname) ==
        std::end(programQueries)) {
        esSetError(GL_INVALID_ENUM);
        return esCheckError("glGetProgramiv");
    }
    // Nowhere to answer: the host driver would write through the null pointer.
    if (!params) return esCheckError("glGetProgramiv");
    host.glGetProgramiv(program, pname, params);
    // The binary handed out carries the library's header in front of the host's.
    if (pname == GL_PROGRAM_BINARY_LENGTH) *params += static_cast<GLint>(programBinaryHeaderSize);
    esCheckError("glGetProgramiv");
}

ES_EXPORT void GL_APIENTRY glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei *length,
                                               GLchar *infoLog) {
    if (!host.glIsProgram(program)) {
        return passThrough("glGetProgramInfoLog",
                           [&] { host.glGetProgramInfoLog(program, bufSize, length, infoLog); });
    }
    // `length` counts the bytes written, so a caller that trusts it stays in its buffer.
    const GLsizei written = copyOut(getProgramRecord(program).infoLog, bufSize, infoLog);
    if (length) *length = written;
    esCheckError("glGetProgramInfoLog");
}

ES_EXPORT void GL_APIENTRY glGetActiveAttrib(GLuint program, GLuint index, GLsizei bufSize,
                                             GLsizei *length, GLint *size, GLenum *type,
                                             GLchar *name) {
    if (!host.glIsProgram(program))
        esSetError(notAProgramError(program));
    else if (checkAttribIndex(index))
        host.glGetActiveAttrib(program, index, bufSize, length, size, type, name);
    esCheckError("glGetActiveAttrib");
}

ES_EXPORT GLint GL_APIENTRY glGetAttribLocation(GLuint program, const GLchar *name) {
    return passThrough("glGetAttribLocation",
                       [&] { return host.glGetAttribLocation(program, name); });
}

} // extern "C"
