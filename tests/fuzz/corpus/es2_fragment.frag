#extension GL_OES_standard_derivatives : enable
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_tex;
varying vec2 v_texCoord;
void main() {
    vec4 c = texture2D(u_tex, v_texCoord);
    gl_FragColor = vec4(c.rgb * fwidth(v_texCoord.x), c.a);
}
