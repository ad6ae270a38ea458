// The renderers' and the presentation's GLSL sources, embedded from
// render/shaders at build time.
#pragma once

extern const char shader_hw_draw_vert[];
extern const char shader_hw_draw_frag[];
extern const char shader_hw_copy_vert[];
extern const char shader_hw_copy_frag[];
extern const char shader_present_quad_vert[];
extern const char shader_present_scaler_frag[];
extern const char shader_present_fxaa_frag[];
extern const char shader_present_copy_frag[];
extern const char shader_present_crt_head_glsl[];
extern const char shader_crt_body_glsl[];
