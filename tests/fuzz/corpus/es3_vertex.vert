#version 300 es
#pragma STDGL invariant(all)
layout (location = 0) in vec4 a_position;
layout (location = 1) in vec3 a_normal;
uniform mat4 u_mvp;
invariant out vec3 v_normal;
void main() {
    v_normal = a_normal;
    gl_Position = u_mvp * a_position;
}
