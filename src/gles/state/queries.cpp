// glGetIntegerv, glGetFloatv and glGetBooleanv: the emulated GPU's limits from the table
// of limits.cpp, everything else from the host, with the draw-buffer names put the ES way.
#include "emulated_queries.h"
#include "entry.h"
#include "state.h"

#include <cmath>

namespace {

// Desktop names of the default framebuffer's buffers, which ES does not have.
constexpr GLint frontLeft = 0x0400;
constexpr GLint frontRight = 0x0401;
constexpr GLint backLeft = 0x0402;
constexpr GLint backRight = 0x0403;

bool isDrawBufferQuery(GLenum pname) {
    return pname >= GL_DRAW_BUFFER0 && pname <= GL_DRAW_BUFFER15;
}

bool userDrawFramebufferBound() {
    GLint binding = 0;
    host.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &binding);
    return binding != 0;
}

// The value of GL_DRAW_BUFFERi as ES reports it: GL_FRONT or GL_BACK for the default
// framebuffer's buffers, GL_COLOR_ATTACHMENTi for a framebuffer object's.
GLint drawBufferAsEs(GLenum pname, GLint value) {
    const GLint index = static_cast<GLint>(pname - GL_DRAW_BUFFER0);
    switch (value) {
    case frontLeft:
    case frontRight:
        return GL_FRONT;
    case backLeft:
    case backRight:
        return GL_BACK;
    case GL_NONE:
    case GL_FRONT:
    case GL_BACK:
        return value;
    }
    if (value == static_cast<GLint>(GL_COLOR_ATTACHMENT0) + index) return value;
    if (userDrawFramebufferBound()) return static_cast<GLint>(GL_COLOR_ATTACHMENT0) + index;
    return index == 0 ? GL_BACK : GL_NONE;
}

// The float answer as the integer it names; a value no integer holds (the host may have
// written nothing) is left to the fix-up's last rule.
GLint floatAsInteger(GLfloat value) {
    constexpr GLfloat limit = 2147483648.0f;
    return std::isfinite(value) && std::fabs(value) < limit ? static_cast<GLint>(value) : -1;
}

} // namespace

extern "C" {

ES_EXPORT void GL_APIENTRY glGetIntegerv(GLenum pname, GLint *data) {
    if (!getEmulatedInteger(pname, data)) host.glGetIntegerv(pname, data);
    if (isDrawBufferQuery(pname) && data) data[0] = drawBufferAsEs(pname, data[0]);
    esCheckError("glGetIntegerv");
}

ES_EXPORT void GL_APIENTRY glGetFloatv(GLenum pname, GLfloat *data) {
    EmulatedValues answer;
    if (emulatedValues(pname, floatQuery, answer)) {
        if (data)
            for (int i = 0; i < answer.count; ++i) data[i] = static_cast<GLfloat>(answer.values[i]);
    } else {
        host.glGetFloatv(pname, data);
    }
    if (isDrawBufferQuery(pname) && data)
        data[0] = static_cast<GLfloat>(drawBufferAsEs(pname, floatAsInteger(data[0])));
    esCheckError("glGetFloatv");
}

ES_EXPORT void GL_APIENTRY glGetBooleanv(GLenum pname, GLboolean *data) {
    EmulatedValues answer;
    if (emulatedValues(pname, booleanQuery, answer)) {
        if (data)
            for (int i = 0; i < answer.count; ++i)
                data[i] = answer.values[i] != 0.0 ? GL_TRUE : GL_FALSE;
    } else {
        host.glGetBooleanv(pname, data);
    }
    esCheckError("glGetBooleanv");
}

} // extern "C"
