// The attached effects of list 0x800ff438: each object's current sprite
// frame as one textured quad at the projection of its position, scaled by
// distance, upright or rotated, mirrored on request, in a fixed ordering
// slot or by depth. The packet is reserved before the tests and given back
// by restoring the pointer; the host hook runs after every object.
#include "game/passes/lobj_draw_sections.h"
#include "runtime/render_hooks.h"

using namespace kit;

namespace lobj_draw {
namespace {

constexpr u32 list = 0x800ff438;
constexpr u32 sine_table = 0x800f863c;  // {sin, cos} pairs of s16
constexpr u32 position = 24, bias = 64, command = 76, frame_entry = 84, flags = 88, size = 94, angle = 96,
              scale_x = 104, scale_y = 106, slot = 108, page_bits = 109, palette = 110;
constexpr u8 mirrored = 0x01, any_size = 0x08;
constexpr u32 packet_size = 40;

void byte_less_one(CpuContext* ctx, u32 at) {
    sb(ctx, at, lbu(ctx, at) - 1);
    charge(ctx, 3);
}

// A rotated corner (X, Y) about the anchor: each term's product shifted
// logically, so the x term is 13 bits and the y term lands in the high half;
// the sum is one packed word.
u32 rotated(u32 anchor, u32 kx, u32 ky, s32 sn, s32 cs, s32 x, s32 y) {
    const u32 ex = (kx * u32(x * cs - y * sn)) >> 19;
    const u32 ey = (ky * u32(x * sn + y * cs)) >> 19;
    return anchor + ex + (ey << 16);
}

// The quad at t2 for the object in t6 at screen scale s: texture words,
// trimmed edges, vertices and the ordering-table link.
void quad_fill(CpuContext* ctx, u32 s) {
    const u32 o = ctx->r[t6], p = ctx->r[t2];
    mfc2(ctx, t4, 14);
    const u32 c = ctx->r[t4];
    const u32 f = lw(ctx, o + frame_entry);
    const u32 t = lw(ctx, f + 4);
    const u32 override = lhu(ctx, o + palette);
    sw(ctx, p + 12, override != 0 ? (override << 16) | (lw(ctx, t) & 0xffff) : lw(ctx, t));
    sw(ctx, p + 20, (lw(ctx, t + 4) & 0xff9fffff) | (lbu(ctx, o + page_bits) << 16));
    sw(ctx, p + 28, lw(ctx, t + 8));
    sh(ctx, p + 36, lhu(ctx, t + 10));
    const u32 turn = lhu(ctx, o + angle);
    charge(ctx, 22);
    if (s >= 256 || turn != 0) {
        byte_less_one(ctx, p + 20);
        byte_less_one(ctx, p + 29);
        byte_less_one(ctx, p + 36);
        byte_less_one(ctx, p + 37);
    }
    const s32 fx = s32(lb(ctx, f)), fy = s32(lb(ctx, f + 1));
    const u32 fw = lbu(ctx, f + 2), fh = lbu(ctx, f + 3);
    u32 a, b, cc, d;
    if (turn == 0) {
        u32 w = (s * fw) >> 7;
        if (w <= 4) w = 2;
        u32 h = ((s * fh) >> 7) << 16;
        if (h <= 0x4ffff) h = 0x10000;
        const u32 offset = (((s * u32(fy)) >> 7) << 16) + u32(s32(s16(((s * u32(fx)) >> 7) & 0xffff)));
        a = c + offset;
        b = a + w;
        cc = a + h;
        d = b + h;
        charge(ctx, 24);
    } else {
        const u32 at = sine_table + 4 * (turn & 0xfff);
        const s32 sn = s32(lh(ctx, at)), cs = s32(lh(ctx, at + 2));
        const u32 kx = (lhu(ctx, o + scale_x) * s) >> 12, ky = (lhu(ctx, o + scale_y) * s) >> 12;
        const s32 x1 = fx + s32(fw), y1 = fy + s32(fh);
        a = rotated(c, kx, ky, sn, cs, fx, fy);
        b = rotated(c, kx, ky, sn, cs, x1, fy);
        cc = rotated(c, kx, ky, sn, cs, fx, y1);
        d = rotated(c, kx, ky, sn, cs, x1, y1);
        charge(ctx, 70);
    }
    const bool mirror = (lbu(ctx, o + flags) & mirrored) != 0;
    sw(ctx, p + 8, mirror ? b : a);
    sw(ctx, p + 16, mirror ? a : b);
    sw(ctx, p + 24, mirror ? d : cc);
    sw(ctx, p + 32, mirror ? cc : d);
    const u32 fixed = lbu(ctx, o + slot);
    const u32 z = lw(ctx, ctx->r[sp] + frame_depth);
    set(ctx, t5, ot_entry(ctx, fixed != 0 ? 4 * fixed : (z - lhu(ctx, o + bias)) & 0x3ffc));
    charge(ctx, 14);
    ot_link(ctx, ctx->r[t5], p);
}

}  // namespace

// t6 = the object, t2 = its packet, the view depth at sp+104. The near
// limit is half the projection distance, not the pass's near depth.
bool draw_attached_effects(CpuContext* ctx) {
    set(ctx, t6, lw(ctx, list));
    charge(ctx, 2);
    while (ctx->r[t6] != 0) {
        const u32 o = ctx->r[t6];
        for (u32 i = 0; i < 3; i++)
            sw(ctx, ctx->r[sp] + frame_shifted + 4 * i,
               sra(lw(ctx, o + position + 4 * i), 12) - lw(ctx, ctx->r[sp] + frame_camera + 4 * i));
        set(ctx, t0, (lw(ctx, ctx->r[sp] + frame_shifted + 4) << 16) | (lw(ctx, ctx->r[sp] + frame_shifted) & 0xffff));
        set(ctx, t1, lw(ctx, ctx->r[sp] + frame_shifted + 8));
        mtc2(ctx, t0, 0);
        mtc2(ctx, t1, 1);
        cop2(ctx, 0x180001);
        charge(ctx, 24);
        if (!take(ctx, t2, packet_size)) return true;
        const u32 p = ctx->r[t2];
        sw(ctx, p, 0x09000000);
        sw(ctx, p + 4, lw(ctx, o + command));
        mfc2(ctx, t3, 27);
        sw(ctx, ctx->r[sp] + frame_depth, ctx->r[t3]);
        const s32 z = s32(ctx->r[t3]);
        charge(ctx, 8);
        bool kept = false;
        if (z >= s32(lw(ctx, ctx->r[sp] + frame_half_h)) && z <= s32(lw(ctx, far_clip_depth))) {
            divu(ctx, u32(s32(s16(lhu(ctx, o + size)))) << 7, u32(z));
            const u32 s = ctx->lo;
            charge(ctx, 8);
            if (s <= 512 || (lbu(ctx, o + flags) & any_size) != 0) {
                quad_fill(ctx, s);
                kept = true;
            }
        }
        if (!kept) sw(ctx, engine::prim_pointer, p);
        charge(ctx, 6);
        render_hooks.precise_lobj_hook_2(ctx);
        set(ctx, t6, lw(ctx, o + 4));
        charge(ctx, 3);
        loop_edge(ctx);
    }
    return false;
}

}  // namespace lobj_draw
