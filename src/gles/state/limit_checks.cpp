// Entry points that check their arguments against the emulated limits before the host
// call: indexed buffer bindings and multisample texture storage.
#include "entry.h"
#include "state.h"

namespace {

// The number of binding points of an indexed buffer target whose limit the emulated GPU
// sets lower than a desktop driver; 0 where the host's own check is the ES one.
GLint emulatedBindingCount(GLenum target) {
    GLenum limit = 0;
    if (target == GL_SHADER_STORAGE_BUFFER)
        limit = GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS;
    else if (target == GL_ATOMIC_COUNTER_BUFFER)
        limit = GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS;
    else
        return 0;
    GLint count = 0;
    getEmulatedInteger(limit, &count);
    return count;
}

// False, with GL_INVALID_VALUE recorded, for a binding index beyond the emulated limit.
bool checkBindingIndex(GLenum target, GLuint index) {
    const GLint count = emulatedBindingCount(target);
    if (count < 1 || index < static_cast<GLuint>(count)) return true;
    esSetError(GL_INVALID_VALUE);
    return false;
}

// Depth and depth-stencil formats a multisample texture may have besides the colour
// formats.
bool isMultisampleDepthFormat(GLenum internalFormat) {
    return internalFormat == GL_DEPTH_COMPONENT16 || internalFormat == GL_DEPTH24_STENCIL8 ||
           internalFormat == GL_DEPTH_COMPONENT32F || internalFormat == GL_DEPTH32F_STENCIL8;
}

} // namespace

extern "C" {

ES_EXPORT void GL_APIENTRY glBindBufferBase(GLenum target, GLuint index, GLuint buffer) {
    if (checkBindingIndex(target, index)) host.glBindBufferBase(target, index, buffer);
    esCheckError("glBindBufferBase");
}

ES_EXPORT void GL_APIENTRY glBindBufferRange(GLenum target, GLuint index, GLuint buffer,
                                             GLintptr offset, GLsizeiptr size) {
    // ES ignores the range when unbinding; a desktop driver may still check it.
    if (checkBindingIndex(target, index))
        host.glBindBufferRange(target, index, buffer, buffer ? offset : 0, buffer ? size : 0);
    esCheckError("glBindBufferRange");
}

ES_EXPORT void GL_APIENTRY glTexStorage2DMultisample(GLenum target, GLsizei samples,
                                                     GLenum internalformat, GLsizei width,
                                                     GLsizei height,
                                                     GLboolean fixedsamplelocations) {
    GLint maxSize = 0;
    getEmulatedInteger(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Unsized formats carry no type here, so GL_RGB and GL_RGBA are refused as for floats.
    const bool formatAllowed =
        isColorRenderable(internalformat, GL_FLOAT) || isMultisampleDepthFormat(internalformat);
    if (width > maxSize || height > maxSize)
        esSetError(GL_INVALID_VALUE);
    else if (!formatAllowed || target != GL_TEXTURE_2D_MULTISAMPLE)
        esSetError(GL_INVALID_ENUM);
    else
        host.glTexStorage2DMultisample(target, samples, internalformat, width, height,
                                       fixedsamplelocations);
    esCheckError("glTexStorage2DMultisample");
}

} // extern "C"
