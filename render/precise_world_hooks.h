// The world's textured quads at precise positions: replace-style hooks at the
// entries of the two world draw routines run the routine themselves and then
// project the quad again from the camera-relative corners it left in the GTE.
#pragma once
#include "runtime/cpu_context.h"

constexpr u32 part_cast_shadow_draw_addr = 0x8007a8f8;
constexpr u32 part_glow_draw_addr = 0x8007b2e4;

s32 precise_world_draw_hook_a(CpuContext* ctx);
s32 precise_world_draw_hook_b(CpuContext* ctx);
// Runs the routine under the guard and repairs the one 40-byte textured quad
// it drew: 0 when the routine is to run its own body, else 1.
s32 precise_run_world_draw(CpuContext* ctx, u32 routine, u64& guard);
