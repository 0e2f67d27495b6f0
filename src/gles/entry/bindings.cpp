// Entry points that keep a piece of emulator state beside the host's: program and
// pipeline binding, vertex-buffer bindings, the seamless cube-map enable.
#include "entry.h"

#include "state.h"

#include <cstring>

bool programEverBound = false;
GLuint vertexBindingBuffers[maxVertexAttribBindings] = {};

void resetEntryState() {
    programEverBound = false;
    std::memset(vertexBindingBuffers, 0, sizeof vertexBindingBuffers);
}

bool checkAttribIndex(GLuint index) {
    if (index < maxVertexAttribs) return true;
    esSetError(GL_INVALID_VALUE);
    return false;
}

bool vertexArrayBound() {
    GLint binding = 0;
    host.glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &binding);
    return binding != 0;
}

namespace {

constexpr GLenum textureCubeMapSeamless = 0x884F;
bool seamlessCubeMapsEnabled = false;

// glGetIntegeri_v without the error check. False for a binding index beyond the limit.
bool getIndexedInteger(GLenum target, GLuint index, GLint *data) {
    if (target != GL_VERTEX_BINDING_BUFFER) {
        host.glGetIntegeri_v(target, index, data);
        return true;
    }
    if (index >= maxVertexAttribBindings) {
        esSetError(GL_INVALID_VALUE);
        return false;
    }
    if (data) *data = static_cast<GLint>(vertexBindingBuffers[index]);
    return true;
}

} // namespace

extern "C" {

ES_EXPORT void GL_APIENTRY glUseProgram(GLuint program) {
    host.glUseProgram(program);
    GLint current = 0;
    host.glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    if (current != 0) programEverBound = true;
    esCheckError("glUseProgram");
}

ES_EXPORT void GL_APIENTRY glBindProgramPipeline(GLuint pipeline) {
    host.glBindProgramPipeline(pipeline);
    if (pipeline != 0) programEverBound = true;
    esCheckError("glBindProgramPipeline");
}

ES_EXPORT void GL_APIENTRY glBindVertexBuffer(GLuint bindingIndex, GLuint buffer, GLintptr offset,
                                              GLsizei stride) {
    if (bindingIndex >= maxVertexAttribBindings) {
        esSetError(GL_INVALID_VALUE);
    } else {
        // Kept even when the host refuses the binding below.
        vertexBindingBuffers[bindingIndex] = buffer;
        if (host.glIsBuffer(buffer) && vertexArrayBound())
            host.glBindVertexBuffer(bindingIndex, buffer, offset, stride);
        else
            esSetError(GL_INVALID_OPERATION);
    }
    esCheckError("glBindVertexBuffer");
}

ES_EXPORT void GL_APIENTRY glGetIntegeri_v(GLenum target, GLuint index, GLint *data) {
    // An invalid binding index stays pending for the next entry point's check.
    if (getIndexedInteger(target, index, data)) esCheckError("glGetIntegeri_v");
}

// Answered from the integer query, so the emulated vertex-buffer bindings are seen here
// too.
ES_EXPORT void GL_APIENTRY glGetBooleani_v(GLenum target, GLuint index, GLboolean *data) {
    GLint value = 0;
    if (getIndexedInteger(target, index, &value) && data) *data = value != 0 ? GL_TRUE : GL_FALSE;
    esCheckError("glGetBooleani_v");
}

ES_EXPORT void GL_APIENTRY glBindTexture(GLenum target, GLuint texture) {
    // ES cube maps always filter across faces; desktop GL does so only when asked.
    if (!seamlessCubeMapsEnabled) {
        seamlessCubeMapsEnabled = true;
        glEnable(textureCubeMapSeamless);
    }
    host.glBindTexture(target, texture);
    esCheckError("glBindTexture");
}

ES_EXPORT void GL_APIENTRY glBindAttribLocation(GLuint program, GLuint index, const GLchar *name) {
    // Built-in names cannot be bound; they are ignored without an error.
    if (name && std::strncmp(name, "gl_", 3) == 0) return;
    if (checkAttribIndex(index)) host.glBindAttribLocation(program, index, name);
    esCheckError("glBindAttribLocation");
}

} // extern "C"
