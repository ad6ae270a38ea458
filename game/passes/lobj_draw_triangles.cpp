// The flat triangles of list 0x800ff454: three world corners projected
// together, one semi-transparent flat triangle in the object's colour with
// the draw-mode primitive in front of it, in the entry of corner 2's depth.
#include "game/passes/lobj_draw_sections.h"
#include "runtime/render_hooks.h"

using namespace kit;

namespace lobj_draw {
namespace {

constexpr u32 list = 0x800ff454;
constexpr u32 corners = 72;  // three corners of 3 x s32, 4096 = one unit
constexpr u32 rgb = 115;     // red, green, blue bytes
constexpr u32 size = 28;     // the triangle and the mode primitive at +20

}  // namespace

// No culling: every object gets its triangle while the buffer has room.
// Corner components are (word >> 12) minus the camera position's low half,
// wrapped to 16 bits.
bool draw_flat_triangles(CpuContext* ctx) {
    set(ctx, a2, lw(ctx, list));
    charge(ctx, 2);
    while (ctx->r[a2] != 0) {
        const u32 o = ctx->r[a2];
        for (u32 k = 0; k < 3; k++) {
            u32 v[3];
            for (u32 i = 0; i < 3; i++)
                v[i] = (sra(lw(ctx, o + corners + 12 * k + 4 * i), 12) - lhu(ctx, ctx->r[sp] + frame_camera + 4 * i)) &
                       0xffff;
            set(ctx, t0, v[1] << 16 | v[0]);
            set(ctx, t1, v[2]);
            mtc2(ctx, t0, 2 * k);
            mtc2(ctx, t1, 2 * k + 1);
        }
        cop2(ctx, 0x280030);
        charge(ctx, 40);
        if (!take(ctx, a1, size)) return true;
        const u32 p = ctx->r[a1];
        sw(ctx, p, 0x04000000);
        sb(ctx, p + 7, 0x22);
        for (u32 i = 0; i < 3; i++) sb(ctx, p + 4 + i, lbu(ctx, o + rgb + i));
        mode_copy(ctx, p + 20);
        swc2(ctx, 12, p + 8);
        swc2(ctx, 13, p + 12);
        swc2(ctx, 14, p + 16);
        mfc2(ctx, v0, 27);
        set(ctx, t2, ot_entry(ctx, ctx->r[v0] & 0x3ffc));
        charge(ctx, 20);
        ot_link(ctx, ctx->r[t2], p);
        ot_link(ctx, ctx->r[t2], p + 20);
        render_hooks.precise_lobj_hook_3(ctx);
        set(ctx, a2, lw(ctx, ctx->r[a2] + 4));
        charge(ctx, 3);
        loop_edge(ctx);
    }
    return false;
}

}  // namespace lobj_draw
