// Capture and restore of the host state the text overlay touches. Everything goes
// straight to the host, so no ES error is recorded.
#include "saved_state.h"

#include "entry.h"
#include "state.h"

namespace {

// The capabilities drawOverlayText changes; enables[] holds their states in this order, and both
// loops count exactly seven of them.
constexpr GLenum savedCapabilities[7] = {
    GL_CULL_FACE,       GL_SCISSOR_TEST, GL_BLEND,
    GL_DEPTH_TEST,      GL_STENCIL_TEST, GL_SAMPLE_ALPHA_TO_COVERAGE,
    GL_SAMPLE_COVERAGE,
};

// Starts at zero, so a query the host rejects reads back as 0; the attribute helper below does the
// same.
GLint integer(GLenum pname) {
    GLint value = 0;
    host.glGetIntegerv(pname, &value);
    return value;
}

GLint attribute(GLuint index, GLenum pname) {
    GLint value = 0;
    host.glGetVertexAttribiv(index, pname, &value);
    return value;
}

} // namespace

// Reads the bound 2D texture on unit 0, the unit the overlay uses, switching there and back so the
// application's active unit stays as it was.
void SavedGlState::capture() {
    program = integer(GL_CURRENT_PROGRAM);
    activeTexture = integer(GL_ACTIVE_TEXTURE);
    host.glActiveTexture(GL_TEXTURE0);
    texture2D = integer(GL_TEXTURE_BINDING_2D);
    host.glActiveTexture(activeTexture);
    for (int i = 0; i < 7; ++i) enables[i] = host.glIsEnabled(savedCapabilities[i]);
    blendSrcRgb = integer(GL_BLEND_SRC_RGB);
    blendDstRgb = integer(GL_BLEND_DST_RGB);
    blendSrcAlpha = integer(GL_BLEND_SRC_ALPHA);
    blendDstAlpha = integer(GL_BLEND_DST_ALPHA);
    blendEquationRgb = integer(GL_BLEND_EQUATION_RGB);
    blendEquationAlpha = integer(GL_BLEND_EQUATION_ALPHA);
    host.glGetFloatv(GL_BLEND_COLOR, blendColor);
    host.glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    host.glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    // Front and back stencil masks are kept apart because drawOverlayText's glStencilMask(0)
    // clears both and restore sets each one separately.
    stencilMask = integer(GL_STENCIL_WRITEMASK);
    stencilBackMask = integer(GL_STENCIL_BACK_WRITEMASK);
    elementArrayBuffer = integer(GL_ELEMENT_ARRAY_BUFFER_BINDING);
    arrayBuffer = integer(GL_ARRAY_BUFFER_BINDING);
    for (GLuint i = 0; i < 4; ++i) {
        Attribute &a = attributes[i];
        a.enabled = attribute(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED);
        a.size = attribute(i, GL_VERTEX_ATTRIB_ARRAY_SIZE);
        a.stride = attribute(i, GL_VERTEX_ATTRIB_ARRAY_STRIDE);
        a.type = attribute(i, GL_VERTEX_ATTRIB_ARRAY_TYPE);
        a.normalized = attribute(i, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED);
        a.integer = attribute(i, GL_VERTEX_ATTRIB_ARRAY_INTEGER);
        // Each attribute keeps its own buffer, since its pointer is an offset into that buffer and
        // not into the array buffer bound now.
        a.buffer = attribute(i, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING);
        // Older hosts have no instanced attributes (and would refuse the query).
        a.divisor = hostSupportsGL33 ? attribute(i, GL_VERTEX_ATTRIB_ARRAY_DIVISOR) : 0;
        host.glGetVertexAttribPointerv(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &a.pointer);
    }
}

// Unit 0's binding is set before the active unit is put back, the reverse of the switch in
// capture.
void SavedGlState::restore() const {
    host.glUseProgram(program);
    host.glActiveTexture(GL_TEXTURE0);
    host.glBindTexture(GL_TEXTURE_2D, texture2D);
    host.glActiveTexture(activeTexture);
    for (int i = 0; i < 7; ++i) (enables[i] ? host.glEnable : host.glDisable)(savedCapabilities[i]);
    // The separate form also restores the single pair that drawOverlayText set with glBlendFunc.
    host.glBlendFuncSeparate(blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha);
    host.glBlendEquationSeparate(blendEquationRgb, blendEquationAlpha);
    host.glBlendColor(blendColor[0], blendColor[1], blendColor[2], blendColor[3]);
    host.glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    host.glDepthMask(depthMask);
    host.glStencilMaskSeparate(GL_FRONT, stencilMask);
    host.glStencilMaskSeparate(GL_BACK, stencilBackMask);
    host.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elementArrayBuffer);
    // Each pointer is an offset into the buffer it was set with, which need not be the
    // array buffer bound now; bind that one while setting it.
    for (GLuint i = 0; i < 4; ++i) {
        const Attribute &a = attributes[i];
        (a.enabled ? host.glEnableVertexAttribArray : host.glDisableVertexAttribArray)(i);
        host.glBindBuffer(GL_ARRAY_BUFFER, a.buffer);
        // Integer attributes go through glVertexAttribIPointer so their values keep their integer
        // type and are not converted to float.
        if (a.integer)
            host.glVertexAttribIPointer(i, a.size, a.type, a.stride, a.pointer);
        else
            host.glVertexAttribPointer(i, a.size, a.type, a.normalized, a.stride, a.pointer);
        if (hostSupportsGL33) host.glVertexAttribDivisor(i, a.divisor);
    }
    // This comes last because the loop leaves the final attribute's buffer bound to
    // GL_ARRAY_BUFFER.
    host.glBindBuffer(GL_ARRAY_BUFFER, arrayBuffer);
}
