precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
precision highp float;
#extension GL_OES_standard_derivatives : enable
invariant gl_Position;
#pragma STDGL invariant(all)
void main() { gl_FragColor = vec4(1.0); }
