#version 310 es
#extension GL_KHR_blend_equation_advanced : require
precision mediump float;
#if GL_KHR_blend_equation_advanced && GL_OES_sample_variables
layout(blend_support_multiply, blend_support_screen) out;
layout(blend_support_all_equations) out;
#endif
layout(location = 0, blend_support_hsl_hue) out vec4 o_color;
in vec3 v_normal;
void main() {
    o_color = vec4(normalize(v_normal) * 0.5 + 0.5, float(gl_SampleMaskInOES[0]));
}
