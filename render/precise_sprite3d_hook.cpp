#include <cmath>

#include "render/hw_renderer.h"
#include "render/precise_effect_hooks.h"
#include "render/precise_view.h"
#include "runtime/game_memory.h"

void precise_sprite3d_hook(CpuContext* ctx) {
    if (!hw_renderer_active()) return;
    const u32 sprite = ctx->r[19];
    if (game_read8(ctx, sprite + 16) == 0) return;
    const u32 quad = ctx->r[5] & 0xFFFFFF;
    // The centre in whole world units, the fraction dropped toward minus infinity.
    double p[3];
    for (u32 i = 0; i < 3; i++) p[i] = std::floor(double(s32(game_read32(ctx, sprite + 20 + 4 * i))) * 0x1p-12);
    const PreciseView view = precise_view_build(ctx);
    const PreciseVertex centre = precise_project(view, p[0], p[1], p[2]);
    if (!(centre.depth >= 1.0f)) return;
    // The routine's corners keep their offsets from its integer centre, x narrowed.
    const u32 c = game_read32(ctx, ctx->r[29] + 88);
    for (u32 i = 0; i < 4; i++) {
        const u32 addr = quad + 8 + 8 * i;
        const u32 word = game_read32(ctx, addr);
        PreciseVertex v = centre;
        v.screen_x = float(s32(s16(word)) - s32(s16(c))) * view.xs + centre.screen_x;
        v.screen_y = float((s32(word) >> 16) - (s32(c) >> 16)) + centre.screen_y;
        precise_vertex_store(ctx, addr, v);
    }
}
