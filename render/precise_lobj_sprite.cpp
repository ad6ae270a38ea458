#include "render/hw_renderer.h"
#include "render/precise_lobj_hooks.h"
#include "render/precise_view.h"
#include "runtime/game_memory.h"

namespace {

constexpr u32 quad_bytes = 40;
// Which corner goes to the vertex words at +8, +16, +24, +32; row 1 mirrored.
constexpr int corner_order[2][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}};

}  // namespace

void precise_lobj_hook_2(CpuContext* ctx) {
    if (!hw_renderer_active()) return;
    const u32 quad = ctx->r[10] & 0xFFFFFF;
    if (!precise_end_check(ctx, quad, quad_bytes)) return;
    const u32 obj = ctx->r[14];
    const PreciseView view = precise_view_build(ctx);
    const PreciseVertex centre = precise_project_point(ctx, view, obj + 24);
    if (!(centre.depth >= 1.0f)) return;
    const s32 size = s16(game_read16(ctx, obj + 94));
    const float k = float(size) / centre.depth;
    const u32 frame = game_read32(ctx, obj + 84);
    const float ox = float(s8(game_read8(ctx, frame))), oy = float(s8(game_read8(ctx, frame + 1)));
    const u32 w = game_read8(ctx, frame + 2), h = game_read8(ctx, frame + 3);
    const u32 angle = game_read16(ctx, obj + 96);

    float cx[4], cy[4];
    if (angle != 0) {
        const u32 entry = sine_table_addr + 4 * (angle & 0xFFF);
        const float s = float(s16(game_read16(ctx, entry))) * 0x1p-12f;
        const float c = float(s16(game_read16(ctx, entry + 2))) * 0x1p-12f;
        const u32 scale = game_read32(ctx, obj + 104);
        const float kx = float(scale & 0xFFFF) * k * 0x1p-12f, ky = float(scale >> 16) * k * 0x1p-12f;
        for (int i = 0; i < 4; i++) {
            const float a = i & 1 ? ox + float(w) : ox, b = i & 2 ? oy + float(h) : oy;
            cx[i] = (a * c - b * s) * kx * view.xs + centre.screen_x;
            cy[i] = (a * s + b * c) * ky + centre.screen_y;
        }
    } else {
        // The pass's integer size test: too small a side is drawn 2 wide or 1 high.
        const s32 d = s32(game_read32(ctx, ctx->r[29] + 104));
        const u32 q = d > 0 ? u32(size * 128) / u32(d) : 0;
        const float width = w * q >= 640 ? float(w) * k : 2.0f;
        const float height = h * q >= 640 ? float(h) * k : 1.0f;
        for (int i = 0; i < 4; i++) {
            cx[i] = (ox * k + (i & 1 ? width : 0.0f)) * view.xs + centre.screen_x;
            cy[i] = oy * k + (i & 2 ? height : 0.0f) + centre.screen_y;
        }
    }
    const int* order = corner_order[game_read8(ctx, obj + 88) & 1];
    for (u32 i = 0; i < 4; i++) {
        PreciseVertex v = centre;
        v.screen_x = cx[order[i]];
        v.screen_y = cy[order[i]];
        precise_vertex_store(ctx, quad + 8 + 8 * i, v);
    }
}
