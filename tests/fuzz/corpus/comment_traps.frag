/*/ precision highp float; still a comment */
/* block *//#extension GL_OES_EGL_image_external : require
// /* a line comment holds no block
#extension GL_OES_EGL_image_external : require /*
#version 300 es
*/ precision lowp int;
/* #pragma STDGL invariant(all) */ invariant gl_Position;
uniform samplerExternalOES s; /* samplerExternalOES */
void main() { gl_FragColor = vec4(gl_PointCoord, 0.0, 1.0); } /* unterminated
