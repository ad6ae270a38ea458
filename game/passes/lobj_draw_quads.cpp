// The oriented quads of list 0x800ff444: four world corners projected one by
// one, the object given up at the first corner out of the depth range; a
// textured quad packet with the corners as its vertices, sorted by the
// deepest corner. The host hook runs after every object.
#include "game/passes/lobj_draw_sections.h"
#include "runtime/render_hooks.h"

using namespace kit;

namespace lobj_draw {
namespace {

constexpr u32 list = 0x800ff444;
constexpr u32 corner_at[4] = {24, 72, 84, 96};  // 3 x s32 each, 4096 = one unit
constexpr u32 bias = 64, command = 144, texture = 148, flags = 152;
constexpr u8 subtractive = 0x04;

struct CornerCalls {
    u32 shift, sub;
};

}  // namespace

// s1 = the object, s0 = its packet, s2..s5 = the corners' depths, s6 =
// the deepest. The packet is taken after corner 0's projection, before its
// depth test; a corner out of range gives it back and projects no more.
bool draw_oriented_quads(CpuContext* ctx) {
    const CornerCalls calls[4] = {
        {CHOSEN_CALL(vec3_shift_right, 0x80038900), CHOSEN_CALL(vec3_sub, 0x80038918)},
        {CHOSEN_CALL(vec3_shift_right, 0x80038980), CHOSEN_CALL(vec3_sub, 0x80038998)},
        {CHOSEN_CALL(vec3_shift_right, 0x80038a00), CHOSEN_CALL(vec3_sub, 0x80038a18)},
        {CHOSEN_CALL(vec3_shift_right, 0x80038a80), CHOSEN_CALL(vec3_sub, 0x80038a98)},
    };
    set(ctx, s1, lw(ctx, list));
    charge(ctx, 2);
    while (ctx->r[s1] != 0) {
        const u32 o = ctx->r[s1];
        set(ctx, t3, lw(ctx, o + texture));
        charge(ctx, 3);
        if (ctx->r[t3] != 0) {
            bool kept = true;
            for (u32 k = 0; k < 4 && kept; k++) {
                point_project(ctx, o + corner_at[k], calls[k].shift, calls[k].sub);
                if (k == 0 && !take(ctx, s0, 40)) return true;
                const u32 p = ctx->r[s0];
                const Reg depth = Reg(s2 + k);
                mfc2(ctx, depth, 27);
                charge(ctx, 2);
                if (k == 2) {
                    sw(ctx, p, 0x09000000);
                    sw(ctx, p + 4, lw(ctx, o + command));
                    set(ctx, s6, s32(ctx->r[s2]) < s32(ctx->r[s3]) ? ctx->r[s3] : ctx->r[s2]);
                    charge(ctx, 7);
                }
                if (k == 3) {
                    if (s32(ctx->r[s6]) < s32(ctx->r[s4])) set(ctx, s6, ctx->r[s4]);
                    const u32 t = lw(ctx, o + texture);
                    sw(ctx, p + 12, lw(ctx, t));
                    sw(ctx, p + 20, lw(ctx, t + 4));
                    sw(ctx, p + 28, lw(ctx, t + 8));
                    sh(ctx, p + 36, lhu(ctx, t + 10));
                    charge(ctx, 14);
                    if (lbu(ctx, o + flags) & subtractive) {
                        sh(ctx, p + 22, (lhu(ctx, p + 22) & 0xff9f) | 0x40);
                        charge(ctx, 5);
                    }
                }
                if (!depth_in_range(ctx, ctx->r[depth])) {
                    kept = false;
                    break;
                }
                swc2(ctx, 14, p + 8 + 8 * k);
                charge(ctx, 1);
            }
            if (kept) {
                if (s32(ctx->r[s6]) < s32(ctx->r[s5])) set(ctx, s6, ctx->r[s5]);
                set(ctx, t5, ot_entry(ctx, (ctx->r[s6] - lhu(ctx, o + bias)) & 0x3ffc));
                charge(ctx, 9);
                ot_link(ctx, ctx->r[t5], ctx->r[s0]);
            } else {
                sw(ctx, engine::prim_pointer, ctx->r[s0]);
                charge(ctx, 1);
            }
        }
        render_hooks.precise_lobj_hook_4(ctx);
        set(ctx, s1, lw(ctx, o + 4));
        charge(ctx, 3);
        loop_edge(ctx);
    }
    return false;
}

}  // namespace lobj_draw
