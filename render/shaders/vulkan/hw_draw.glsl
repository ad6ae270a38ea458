// The draw program's inputs under Vulkan, in place of its OpenGL uniforms:
// the sampled VRAM image as set 0 (nearest sampler), the HD atlas as set 1,
// and the values as 48 bytes of push constants.
layout(set = 0, binding = 0) uniform sampler2D u_vram;
layout(set = 1, binding = 0) uniform sampler2D u_hd;
layout(push_constant) uniform Draw {
    int u_scale;
    int u_pass;      // 0 everything, 1 opaque texels only, 2 semi-transparent only
    int u_set_mask;
    int u_filter;
    ivec4 u_texwin;  // mask x, mask y, offset x, offset y in 8-texel units
    vec4 u_origin;   // the VRAM rectangle the target covers
};
