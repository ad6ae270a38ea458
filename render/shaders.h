// The renderers' and the presentation's GLSL sources, embedded from
// render/shaders at build time, and the presentation's and the hardware
// renderer's programs compiled from the same texts to SPIR-V for Vulkan (word
// arrays with their sizes in bytes).
#pragma once
#include <cstddef>
#include <cstdint>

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
extern const char shader_present_crt_main_glsl[];

extern const uint32_t spirv_present_quad_vert[];
extern const size_t spirv_present_quad_vert_size;
extern const uint32_t spirv_present_scaler_frag[];
extern const size_t spirv_present_scaler_frag_size;
extern const uint32_t spirv_present_crt_frag[];
extern const size_t spirv_present_crt_frag_size;
extern const uint32_t spirv_present_fxaa_frag[];
extern const size_t spirv_present_fxaa_frag_size;
extern const uint32_t spirv_present_copy_frag[];
extern const size_t spirv_present_copy_frag_size;
extern const uint32_t spirv_hw_draw_vert[];
extern const size_t spirv_hw_draw_vert_size;
extern const uint32_t spirv_hw_draw_frag[];
extern const size_t spirv_hw_draw_frag_size;
extern const uint32_t spirv_hw_copy_vert[];
extern const size_t spirv_hw_copy_vert_size;
extern const uint32_t spirv_hw_copy_frag[];
extern const size_t spirv_hw_copy_frag_size;
