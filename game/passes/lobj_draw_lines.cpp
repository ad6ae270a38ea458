// The two-point lines of list 0x800ff464: each end projected on its own, a
// line only when both ends lie in the depth range, one shaded line packet in
// the entry of the nearer end's depth; no draw-mode primitive.
#include "game/math/vec3_ops.h"
#include "game/passes/lobj_draw_sections.h"
#include "runtime/render_hooks.h"

using namespace kit;

namespace lobj_draw {
namespace {

constexpr u32 list = 0x800ff464;
constexpr u32 colour_a = 72, colour_b = 76;
constexpr u32 end_a = 80, end_b = 92;  // 3 x s32, 4096 = one unit
constexpr u32 size = 20;

// The end at object + `end` projected: its depth in `depth`, its screen
// word in `screen`; false when the depth lies outside the range (both
// limits drawn).
bool end_project(CpuContext* ctx, u32 end, Reg depth, Reg screen, u32 shift_return, u32 sub_return) {
    set(ctx, a0, ctx->r[sp] + frame_shifted);
    set(ctx, a1, ctx->r[s0] + end);
    set(ctx, a2, ctx->r[sp] + frame_shift_count);
    charge(ctx, 3);
    call(ctx, vec3_shift_right_addr, vec3_shift_right, shift_return);
    set(ctx, a0, ctx->r[sp] + frame_relative);
    set(ctx, a1, ctx->r[sp] + frame_shifted);
    set(ctx, a2, ctx->r[sp] + frame_camera);
    charge(ctx, 3);
    call(ctx, vec3_sub_addr, vec3_sub, sub_return);
    const u32 rel = ctx->r[sp] + frame_relative;
    set(ctx, t0, (lw(ctx, rel + 4) << 16) | (lw(ctx, rel) & 0xffff));
    set(ctx, t1, lw(ctx, rel + 8));
    mtc2(ctx, t0, 0);
    mtc2(ctx, t1, 1);
    cop2(ctx, 0x180001);
    mfc2(ctx, depth, 27);
    charge(ctx, 12);
    if (s32(ctx->r[depth]) < s32(lw(ctx, near_clip_depth)) || s32(lw(ctx, far_clip_depth)) < s32(ctx->r[depth]))
        return false;
    mfc2(ctx, screen, 14);
    charge(ctx, 2);
    return true;
}

}  // namespace

// s0 = the object; end A's depth and screen word in s1 and s2, end B's in
// s3 and s5, the entry in s6.
bool draw_lines(CpuContext* ctx) {
    set(ctx, s0, lw(ctx, list));
    charge(ctx, 2);
    while (ctx->r[s0] != 0) {
        if (end_project(ctx, end_a, s1, s2, CHOSEN_CALL(vec3_shift_right, 0x80038760),
                        CHOSEN_CALL(vec3_sub, 0x80038778)) &&
            end_project(ctx, end_b, s3, s5, CHOSEN_CALL(vec3_shift_right, 0x80038800),
                        CHOSEN_CALL(vec3_sub, 0x80038818))) {
            if (!take(ctx, a1, size)) return true;
            const u32 p = ctx->r[a1], o = ctx->r[s0];
            sw(ctx, p, 0x04000000);
            sw(ctx, p + 4, lw(ctx, o + colour_a));
            store_word(ctx, s2, p + 8);
            sw(ctx, p + 12, lw(ctx, o + colour_b));
            store_word(ctx, s5, p + 16);
            const u32 z = s32(ctx->r[s1]) < s32(ctx->r[s3]) ? ctx->r[s1] : ctx->r[s3];
            set(ctx, s6, ot_entry(ctx, z & 0x3ffc));
            charge(ctx, 16);
            tag_from_entry(ctx, ctx->r[s6], p);
            render_hooks.precise_lobj_hook_7(ctx);
            entry_to_prim(ctx, ctx->r[s6], ctx->r[a1]);
        }
        set(ctx, s0, lw(ctx, ctx->r[s0] + 4));
        charge(ctx, 3);
        loop_edge(ctx);
    }
    return false;
}

}  // namespace lobj_draw
