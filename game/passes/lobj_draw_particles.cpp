// The particles of list 0x800ff440: each carries its primitive ready-made
// (a dot or a rectangle, as its size word's low four bits choose); the
// section projects the point, completes the primitive with the screen
// position and sorts it by depth. No hook.
#include "game/passes/lobj_draw_sections.h"

using namespace kit;

namespace lobj_draw {
namespace {

constexpr u32 list = 0x800ff440;
constexpr u32 position = 24, bias = 64, tag = 72, command = 76, size_word = 80;

}  // namespace

// s0 = the particle, a1 = its primitive. The primitive is written before the
// depth test; out of range, the pointer goes back to it.
bool draw_particles(CpuContext* ctx) {
    set(ctx, s0, lw(ctx, list));
    charge(ctx, 2);
    while (ctx->r[s0] != 0) {
        const u32 o = ctx->r[s0];
        point_project(ctx, o + position, CHOSEN_CALL(vec3_shift_right, 0x80039400), CHOSEN_CALL(vec3_sub, 0x80039418));
        set(ctx, t2, lw(ctx, o + size_word));
        const bool dot = (ctx->r[t2] & 0xf) == 1;
        charge(ctx, 4);
        if (!take(ctx, a1, dot ? 12 : 16)) return true;
        const u32 p = ctx->r[a1];
        sw(ctx, p, lw(ctx, o + tag));
        sw(ctx, p + 4, lw(ctx, o + command));
        if (!dot) store_word(ctx, t2, p + 12);
        mfc2(ctx, v0, 27);
        charge(ctx, 7);
        if (!depth_in_range(ctx, ctx->r[v0])) {
            sw(ctx, engine::prim_pointer, p);
            charge(ctx, 1);
        } else {
            swc2(ctx, 14, p + 8);
            set(ctx, t3, ot_entry(ctx, (ctx->r[v0] - lhu(ctx, o + bias)) & 0x3ffc));
            charge(ctx, 7);
            ot_link(ctx, ctx->r[t3], p);
        }
        set(ctx, s0, lw(ctx, o + 4));
        charge(ctx, 3);
        loop_edge(ctx);
    }
    return false;
}

}  // namespace lobj_draw
