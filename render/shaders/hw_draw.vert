#version 330 core
// The hardware renderer's draw program, vertex stage: VRAM pixel positions
// into the target rectangle, with w as the perspective weight.
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in uvec2 a_info;
layout(location = 4) in float a_w;
layout(location = 5) in uint a_box;
layout(location = 6) in float a_z;

#ifdef VULKAN
#extension GL_GOOGLE_include_directive : require
#include "hw_draw.glsl"
layout(location = 0) out vec4 v_color;
layout(location = 1) out vec2 v_uv;
layout(location = 2) flat out uvec2 v_info;
layout(location = 3) flat out uint v_box;
layout(location = 4) out float v_z;
#else
uniform vec4 u_origin;  // the VRAM rectangle the target covers

out vec4 v_color;
out vec2 v_uv;
flat out uvec2 v_info;
flat out uint v_box;
out float v_z;
#endif

void main() {
    vec2 p = (a_pos - u_origin.xy) / u_origin.zw * 2.0 - 1.0;
    gl_Position = vec4(p, 0.0, 1.0) * a_w;
    v_color = a_color;
    v_uv = a_uv;
    v_info = a_info;
    v_box = a_box;
    v_z = a_z;
}
