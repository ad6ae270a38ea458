#include "render/precise_world_hooks.h"

#include "render/precise_view.h"
#include "runtime/gte_registers.h"

namespace {

u64 guard_a = 0;
u64 guard_b = 0;

constexpr u32 quad_bytes = 40;

// GTE input vector n (V0-V2) as signed world units relative to the camera.
void input_vector(CpuContext* ctx, u32 n, s32 out[3]) {
    const u32 xy = gte_mfc2(ctx, 2 * n), z = gte_mfc2(ctx, 2 * n + 1);
    out[0] = s16(xy);
    out[1] = s16(xy >> 16);
    out[2] = s16(z);
}

void repair_quad(CpuContext* ctx, u32 start) {
    if (!precise_end_check(ctx, start, quad_bytes)) return;
    s32 v[3][3];
    for (u32 n = 0; n < 3; n++) input_vector(ctx, n, v[n]);
    s32 fourth[3];
    for (int i = 0; i < 3; i++) fourth[i] = s32(u32(v[1][i]) + u32(v[2][i]) - u32(v[0][i]));
    const PreciseView view = precise_view_build(ctx);
    const s32* corners[4] = {fourth, v[1], v[2], v[0]};
    PreciseVertex p[4];
    const float near = precise_near_depth(ctx);
    bool all_near = true;
    for (int k = 0; k < 4; k++) {
        p[k] = precise_project_relative(view, corners[k][0], corners[k][1], corners[k][2]);
        all_near &= p[k].depth >= near;
    }
    const u32 words[4] = {start + 8, start + 16, start + 24, start + 32};
    if (!all_near) return precise_collapse(ctx, words, 4);
    for (int k = 0; k < 4; k++) precise_vertex_store(ctx, words[k], p[k]);
}

}  // namespace

s32 precise_run_world_draw(CpuContext* ctx, u32 routine, u64& guard) {
    return precise_run_and_fix(
        ctx, guard, routine, [](CpuContext*) { return 0; },
        [](CpuContext* c, u32 start, int) { repair_quad(c, start); });
}

s32 precise_world_draw_hook_a(CpuContext* ctx) { return precise_run_world_draw(ctx, part_cast_shadow_draw_addr, guard_a); }
s32 precise_world_draw_hook_b(CpuContext* ctx) { return precise_run_world_draw(ctx, part_glow_draw_addr, guard_b); }
