// The presentation programs' inputs under Vulkan, in place of their OpenGL
// uniforms: the picture as set 0, binding 0, and the values as push
// constants, 40 bytes for the scaler, CRT and copy programs, 8 for FXAA.
layout(set = 0, binding = 0) uniform sampler2D u_tex;
#ifdef PRESENT_FXAA
layout(push_constant) uniform Fxaa {
    vec2 u_px;  // 1 / texture size
};
#else
layout(push_constant) uniform Picture {
    vec4 u_rect;      // x, y, w, h of the picture in texels (y = top row)
    vec2 u_tex_size;  // texture size in texels
    vec2 u_out_size;  // output size in pixels
    float u_lines;    // console lines of the picture
    float u_time;     // seconds
};
#endif

layout(location = 0) in vec2 v_uv;
layout(location = 0) out vec4 o_color;
