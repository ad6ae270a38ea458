#version 330 core
// The plain copy for the UI overlay and the pictures: colour and alpha, for blending.
#ifdef VULKAN
#extension GL_GOOGLE_include_directive : require
#include "present.glsl"
#else
uniform sampler2D u_tex;

in vec2 v_uv;
out vec4 o_color;
#endif

void main() { o_color = texture(u_tex, v_uv); }
