// The host state the text overlay changes, captured before it draws and put back after.
#pragma once

#include <GLES3/gl31.h>

struct SavedGlState {
    struct Attribute {
        GLint enabled, size, stride, type, normalized, integer, buffer, divisor;
        void *pointer;
    };

    GLint program, activeTexture, texture2D;
    GLboolean enables[7];
    GLint blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha;
    GLint blendEquationRgb, blendEquationAlpha;
    GLfloat blendColor[4];
    GLboolean colorMask[4];
    GLboolean depthMask;
    GLint stencilMask, stencilBackMask;
    GLint elementArrayBuffer, arrayBuffer;
    Attribute attributes[4];

    void capture();
    void restore() const;
};
