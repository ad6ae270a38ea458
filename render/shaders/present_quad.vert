#version 330 core
// The presentation's quad, vertex stage: p runs over the unit square; the
// viewport places it. v_uv (0, 0) is the top-left corner of the drawn
// rectangle, y growing downwards.
#ifdef VULKAN
// No vertex input: the corners come from the vertex index, and Vulkan's y
// already grows downwards.
layout(location = 0) out vec2 v_uv;

void main() {
    vec2 p = vec2(float(gl_VertexIndex & 1), float(gl_VertexIndex >> 1));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
    v_uv = p;
}
#else
layout(location = 0) in vec2 a_pos;

out vec2 v_uv;

void main() {
    gl_Position = vec4(a_pos * 2.0 - 1.0, 0.0, 1.0);
    v_uv = vec2(a_pos.x, 1.0 - a_pos.y);
}
#endif
