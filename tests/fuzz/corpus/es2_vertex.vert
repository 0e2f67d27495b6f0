attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying vec2 v_texCoord;
invariant gl_Position;
void main() {
    v_texCoord = a_texCoord;
    gl_Position = u_mvp * a_position;
    gl_PointSize = 4.0;
}
