#version 310 es
layout(local_size_x = 64) in;
layout(std430, binding = 0) buffer Data { uint values[]; };
void main() {
    uint i = gl_GlobalInvocationID.x;
    values[i] = mix(values[i], 0u, values[i] > 100u);
}
