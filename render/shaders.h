// The renderers' GLSL sources, embedded from render/shaders at build time.
#pragma once

extern const char shader_hw_draw_vert[];
extern const char shader_hw_draw_frag[];
extern const char shader_hw_copy_vert[];
extern const char shader_hw_copy_frag[];
