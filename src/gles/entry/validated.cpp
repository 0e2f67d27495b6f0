// Entry points that check their arguments against the emulated GPU's rules before the
// host call, and those answered without the host.
#include "entry.h"

#include "state.h"

#include <algorithm>

namespace {

// Pairs a buffer target with the glGetIntegerv query that names the buffer bound to it.
struct BufferBinding {
    GLenum target;
    GLenum bindingQuery;
};

// Buffer targets an ES application may update, with the query of their binding.
constexpr BufferBinding bufferBindings[] = {
    {GL_ARRAY_BUFFER, GL_ARRAY_BUFFER_BINDING},
    {GL_ELEMENT_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER_BINDING},
    {GL_PIXEL_PACK_BUFFER, GL_PIXEL_PACK_BUFFER_BINDING},
    {GL_PIXEL_UNPACK_BUFFER, GL_PIXEL_UNPACK_BUFFER_BINDING},
    {GL_UNIFORM_BUFFER, GL_UNIFORM_BUFFER_BINDING},
    {GL_COPY_READ_BUFFER, GL_COPY_READ_BUFFER},
    {GL_COPY_WRITE_BUFFER, GL_COPY_WRITE_BUFFER},
    {GL_TRANSFORM_FEEDBACK_BUFFER, GL_TRANSFORM_FEEDBACK_BUFFER_BINDING},
    {GL_SHADER_STORAGE_BUFFER, GL_SHADER_STORAGE_BUFFER_BINDING},
    {GL_ATOMIC_COUNTER_BUFFER, GL_ATOMIC_COUNTER_BUFFER_BINDING},
    {GL_DRAW_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER_BINDING},
};

// Both ends are inclusive; a single enum is a range with equal ends.
struct EnumRange {
    GLenum first, last;
};

// glBlendEquation: the ES modes and the advanced blend modes.
constexpr EnumRange blendEquations[] = {
    {GL_FUNC_ADD, GL_MAX}, {GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT},
    {0x9294, 0x929C}, // multiply ... colordodge
    {0x929E, 0x929E}, // colorburn
    {0x92A0, 0x92A0}, // hardlight
    {0x92AD, 0x92B0}, // hsl hue ... luminosity
};

// The only pnames that glFramebufferParameteri and glGetFramebufferParameteriv pass to the host;
// any other records GL_INVALID_ENUM.
constexpr GLenum framebufferParameters[] = {
    GL_FRAMEBUFFER_DEFAULT_WIDTH,
    GL_FRAMEBUFFER_DEFAULT_HEIGHT,
    GL_FRAMEBUFFER_DEFAULT_SAMPLES,
    GL_FRAMEBUFFER_DEFAULT_FIXED_SAMPLE_LOCATIONS,
};

// bitsWithin accepts this all-ones mask whatever the allowed set is.
constexpr GLbitfield allBarrierBits = 0xFFFFFFFF;
constexpr GLbitfield byRegionBarrierBits = 0x342C;
constexpr GLbitfield programStageBits = 0x23; // vertex, fragment, compute

// True when the value lies inside at least one inclusive range of the table; the order of the
// ranges does not matter.
bool inRanges(GLenum value, const auto &ranges) {
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [&](const EnumRange &r) { return value >= r.first && value <= r.last; });
}

// Accepts the all-ones mask or any mask with no bit outside allowed, 0 included. With allowed
// 0x23, 0x21 & ~0x23 is 0, so it is accepted; 0x04 & ~0x23 is 0x04, so it is refused.
bool bitsWithin(GLbitfield bits, GLbitfield allowed) {
    return bits == allBarrierBits || (bits & ~allowed) == 0;
}

// Starts at 0, so a host call that writes nothing gives 0, which the callers read as nothing
// bound.
GLint hostInteger(GLenum pname) {
    GLint value = 0;
    host.glGetIntegerv(pname, &value);
    return value;
}

// Runs the host call when the arguments are valid, otherwise records `error`; then the
// check.
template <typename Call> void passIf(bool valid, GLenum error, const char *entryPoint, Call call) {
    // The check runs either way, so an error raised by the host call itself is reported too. On
    // invalid arguments the host is never called.
    if (valid)
        call();
    else
        esSetError(error);
    esCheckError(entryPoint);
}

// Binding 0 is the default framebuffer; any other name is one the application made.
bool userDrawFramebufferBound() {
    return hostInteger(GL_DRAW_FRAMEBUFFER_BINDING) != 0;
}

} // namespace

extern "C" {

// An n of 0 is refused with GL_INVALID_VALUE, just as a negative n is, and nothing is generated.
ES_EXPORT void GL_APIENTRY glGenBuffers(GLsizei n, GLuint *buffers) {
    passIf(n > 0, GL_INVALID_VALUE, "glGenBuffers", [&] { host.glGenBuffers(n, buffers); });
}

ES_EXPORT void GL_APIENTRY glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size,
                                           const void *data) {
    const auto binding = std::find_if(std::begin(bufferBindings), std::end(bufferBindings),
                                      [&](const BufferBinding &b) { return b.target == target; });
    // A target missing from the table, or one with no buffer bound, gives GL_INVALID_OPERATION.
    // The && keeps binding from being dereferenced when it is the end iterator. offset and size
    // are left to the host.
    passIf(binding != std::end(bufferBindings) && hostInteger(binding->bindingQuery) != 0,
           GL_INVALID_OPERATION, "glBufferSubData",
           [&] { host.glBufferSubData(target, offset, size, data); });
}

// A mode outside every range records GL_INVALID_ENUM, and the host is not called.
ES_EXPORT void GL_APIENTRY glBlendEquation(GLenum mode) {
    passIf(inRanges(mode, blendEquations), GL_INVALID_ENUM, "glBlendEquation",
           [&] { host.glBlendEquation(mode); });
}

ES_EXPORT void GL_APIENTRY glLineWidth(GLfloat width) {
    // Widths above zero are clamped into the aliased range rather than refused. Zero, negative
    // widths and NaN fail width > 0 and record GL_INVALID_VALUE.
    passIf(width > 0.0f, GL_INVALID_VALUE, "glLineWidth",
           [&] { host.glLineWidth(std::clamp(width, minAliasedLineWidth, maxAliasedLineWidth)); });
}

ES_EXPORT void GL_APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    const EsConstants &limits = g_esTable.constants;
    // Only the upper limits are checked. A negative width or height, and any x and y, go on to the
    // host.
    passIf(width <= limits.maxViewportWidth && height <= limits.maxViewportHeight, GL_INVALID_VALUE,
           "glViewport", [&] { host.glViewport(x, y, width, height); });
}

ES_EXPORT void GL_APIENTRY glGetShaderPrecisionFormat(GLenum shaderType, GLenum precisionType,
                                                      GLint *range, GLint *precision) {
    // The emulated GPU has IEEE single-precision floats and 32-bit integers at every
    // precision.
    const bool shader = shaderType == GL_VERTEX_SHADER || shaderType == GL_FRAGMENT_SHADER;
    // Writes only the outputs whose pointers are not null.
    const auto answer = [&](GLint low, GLint high, GLint bits) {
        if (range) range[0] = low, range[1] = high;
        if (precision) *precision = bits;
    };
    // Relies on the three float and the three int precision enums each being consecutive, from low
    // to high. On GL_INVALID_ENUM neither output is written.
    if (shader && precisionType >= GL_LOW_FLOAT && precisionType <= GL_HIGH_FLOAT)
        answer(126, 126, 23);
    else if (shader && precisionType >= GL_LOW_INT && precisionType <= GL_HIGH_INT)
        answer(31, 30, 0);
    else
        esSetError(GL_INVALID_ENUM);
    esCheckError("glGetShaderPrecisionFormat");
}

// The emulated GPU offers no shader binary formats, so no binary is ever accepted.
ES_EXPORT void GL_APIENTRY glShaderBinary(GLsizei count, const GLuint *shaders, GLenum,
                                          const void *binary, GLsizei length) {
    // Every call records an error: exactly two shaders, with non-null pointers and a non-zero
    // length, give GL_INVALID_ENUM; anything else gives GL_INVALID_OPERATION.
    const bool wellFormed = count == 2 && shaders && binary && length != 0;
    esSetError(wellFormed ? GL_INVALID_ENUM : GL_INVALID_OPERATION);
    esCheckError("glShaderBinary");
}

// Nothing is released; only the check runs, which reports any error still pending.
ES_EXPORT void GL_APIENTRY glReleaseShaderCompiler() {
    esCheckError("glReleaseShaderCompiler");
}

ES_EXPORT void GL_APIENTRY glGetTexParameteriv(GLenum target, GLenum pname, GLint *params) {
    // Answered without the host, whatever the target; every other pname goes to the host.
    if (pname == GL_IMAGE_FORMAT_COMPATIBILITY_TYPE) {
        if (params) *params = GL_IMAGE_FORMAT_COMPATIBILITY_BY_SIZE;
    } else
        host.glGetTexParameteriv(target, pname, params);
    esCheckError("glGetTexParameteriv");
}

ES_EXPORT void GL_APIENTRY glGetInteger64v(GLenum pname, GLint64 *data) {
    // Answered from the library's own constant, not from the host's limit.
    if (pname == GL_MAX_SHADER_STORAGE_BLOCK_SIZE) {
        if (data) *data = maxShaderStorageBlockSize;
    } else
        host.glGetInteger64v(pname, data);
    esCheckError("glGetInteger64v");
}

ES_EXPORT void GL_APIENTRY glDrawBuffers(GLsizei n, const GLenum *bufs) {
    // Only an application framebuffer is checked. With the default framebuffer bound, or with an n
    // of 0 or less, the list goes to the host unchecked.
    if (n > 0 && userDrawFramebufferBound()) {
        for (GLsizei i = 0; i < n; ++i) {
            const GLenum buffer = bufs[i];
            // For example, if maxColorAttachments were 4, GL_COLOR_ATTACHMENT4 up to
            // GL_COLOR_ATTACHMENT15 would be refused, while GL_NONE and attachments 0 to 3 pass.
            const bool beyondLimit = buffer >= GL_COLOR_ATTACHMENT0 + maxColorAttachments &&
                                     buffer < GL_COLOR_ATTACHMENT0 + 16;
            if (buffer == GL_BACK || beyondLimit) {
                // Left pending: the next entry point's check reports it.
                esSetError(GL_INVALID_OPERATION);
                // Returning here skips the host call, so no buffer of the list is applied.
                return;
            }
        }
    }
    host.glDrawBuffers(n, bufs);
    esCheckError("glDrawBuffers");
}

ES_EXPORT void GL_APIENTRY glGetFramebufferAttachmentParameteriv(GLenum target, GLenum attachment,
                                                                 GLenum pname, GLint *params) {
    // With no application framebuffer bound, the encoding is answered as GL_LINEAR without asking
    // the host, whatever the target and attachment.
    if (pname == GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING && !userDrawFramebufferBound()) {
        if (params) *params = GL_LINEAR;
    } else {
        host.glGetFramebufferAttachmentParameteriv(target, attachment, pname, params);
    }
    esCheckError("glGetFramebufferAttachmentParameteriv");
}

ES_EXPORT void GL_APIENTRY glFramebufferParameteri(GLenum target, GLenum pname, GLint param) {
    // The same four pnames are accepted for setting and for querying.
    passIf(std::ranges::find(framebufferParameters, pname) != std::end(framebufferParameters),
           GL_INVALID_ENUM, "glFramebufferParameteri",
           [&] { host.glFramebufferParameteri(target, pname, param); });
}

ES_EXPORT void GL_APIENTRY glGetFramebufferParameteriv(GLenum target, GLenum pname, GLint *params) {
    passIf(std::ranges::find(framebufferParameters, pname) != std::end(framebufferParameters),
           GL_INVALID_ENUM, "glGetFramebufferParameteriv",
           [&] { host.glGetFramebufferParameteriv(target, pname, params); });
}

ES_EXPORT void GL_APIENTRY glUseProgramStages(GLuint pipeline, GLbitfield stages, GLuint program) {
    // A stage mask with any bit outside vertex, fragment and compute records GL_INVALID_VALUE; the
    // all-ones mask passes.
    passIf(bitsWithin(stages, programStageBits), GL_INVALID_VALUE, "glUseProgramStages",
           [&] { host.glUseProgramStages(pipeline, stages, program); });
}

ES_EXPORT void GL_APIENTRY glMemoryBarrierByRegion(GLbitfield barriers) {
    // Accepted barriers go to the host's glMemoryBarrier; no by-region call is made.
    passIf(bitsWithin(barriers, byRegionBarrierBits), GL_INVALID_VALUE, "glMemoryBarrierByRegion",
           [&] { host.glMemoryBarrier(barriers); });
}

} // extern "C"

// Decorated export; its error check carries the extension's name.
ES_EXPORT void glTexStorage3DMultisample(unsigned int target, int samples,
                                         unsigned int internalformat, int width, int height,
                                         int depth, unsigned char fixedsamplelocations) {
    // Only the OES multisample array target reaches the host; any other target records
    // GL_INVALID_ENUM.
    if (target == GL_TEXTURE_2D_MULTISAMPLE_ARRAY_OES)
        host.glTexStorage3DMultisample(target, samples, internalformat, width, height, depth,
                                       fixedsamplelocations);
    else
        esSetError(GL_INVALID_ENUM);
    esCheckError("glTexStorage3DMultisampleOES");
}
