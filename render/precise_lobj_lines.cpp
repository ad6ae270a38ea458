#include "render/hw_renderer.h"
#include "render/precise_lobj_hooks.h"
#include "render/precise_view.h"
#include "runtime/game_memory.h"

namespace {

constexpr u32 segment_a = 0x1f800000;   // Vec3
constexpr u32 segment_b = 0x1f80000c;   // Vec3
constexpr u32 segment_t0 = 0x1f800020;  // s32, 4096 = 1.0
constexpr u32 segment_t1 = 0x1f800024;

PreciseVertex along(const PreciseView& view, const PreciseVertex& a, const PreciseVertex& b, float t) {
    PreciseVertex v{a.view_x + t * (b.view_x - a.view_x), a.view_y + t * (b.view_y - a.view_y),
                    a.depth + t * (b.depth - a.depth), 0.0f, 0.0f};
    if (v.depth > 0.0f) {
        v.screen_x = view.ofs_x + (view.xs * view.h) * v.view_x / v.depth;
        v.screen_y = view.ofs_y + view.h * v.view_y / v.depth;
    }
    return v;
}

}  // namespace

void precise_segment_line(CpuContext* ctx, u32 addr0, u32 addr1) {
    const PreciseView view = precise_view_build(ctx);
    const PreciseVertex a = precise_project_point(ctx, view, segment_a);
    const PreciseVertex b = precise_project_point(ctx, view, segment_b);
    const float t0 = float(s32(game_read32(ctx, segment_t0))) * 0x1p-12f;
    const float t1 = float(s32(game_read32(ctx, segment_t1))) * 0x1p-12f;
    precise_line_store(ctx, addr0, along(view, a, b, t0), addr1, along(view, a, b, t1));
}

void precise_lobj_hook_6(CpuContext* ctx, u32 form) {
    if (!hw_renderer_active()) return;
    if (form == 0) {
        const u32 line = ctx->r[4] & 0xFFFFFF;
        precise_segment_line(ctx, line + 8, line + 16);
    } else {
        const u32 line = ctx->r[5] & 0xFFFFFF;
        precise_segment_line(ctx, line + 8, line + 12);
    }
}

void precise_lobj_hook_7(CpuContext* ctx) {
    if (!hw_renderer_active()) return;
    const u32 line = ctx->r[5] & 0xFFFFFF, obj = ctx->r[16];
    const PreciseView view = precise_view_build(ctx);
    precise_line_store(ctx, line + 8, precise_project_point(ctx, view, obj + 80), line + 16,
                       precise_project_point(ctx, view, obj + 92));
}
