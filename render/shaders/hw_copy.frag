#version 330 core
// The copy program, fragment stage: image pixel P takes source texel (P - off) / scale.
#ifdef VULKAN
// Under Vulkan the source is set 0 and the values are 16 bytes of push constants.
layout(set = 0, binding = 0) uniform sampler2D u_src;
layout(push_constant) uniform Copy {
    int u_scale;
    int u_pad;
    ivec2 u_off;
};
layout(location = 0) out vec4 o_color;
#else
uniform sampler2D u_src;
uniform int u_scale;
uniform ivec2 u_off;

out vec4 o_color;
#endif

void main() { o_color = texelFetch(u_src, (ivec2(gl_FragCoord.xy) - u_off) / u_scale, 0); }
