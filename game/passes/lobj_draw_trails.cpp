// The trail segments of list 0x800ff43c, the pass's last section: each a
// textured quad from its start point to its end point, as wide as its
// frame's width scaled by its size and by perspective. Consecutive drawn
// segments share an edge: a segment after a drawn one starts on that one's
// end edge and projects only its end point. The chain's first segment (flag
// 0x10) is remembered so that a closing segment (0x20) ends on its start.
#include "game/math/isqrt_table.h"
#include "game/passes/lobj_draw_sections.h"
#include "runtime/render_hooks.h"

using namespace kit;

namespace lobj_draw {
namespace {

constexpr u32 list = 0x800ff43c;
constexpr u32 bias = 64, command = 76, frame_entry = 84, flags = 88, size = 94, start = 96, end = 108;
constexpr u8 first = 0x10, closing = 0x20, across = 0x02, mirrored = 0x01;

// The chain state in the frame, zeroed when the section starts: the first
// start edge (A, B), the last end edge (C, D), the last end point on screen
// and the broken flag (1 after a segment that was not drawn); x, y words.
constexpr u32 chain_first = frame_chain, chain_end = frame_chain + 16, chain_point = frame_chain + 32,
              chain_broken = frame_chain + 40, chain_words = 11;

struct Point {
    s32 x, y;
};

Point chain_get(CpuContext* ctx, u32 at) {
    return {s32(lw(ctx, ctx->r[sp] + at)), s32(lw(ctx, ctx->r[sp] + at + 4))};
}
void chain_put(CpuContext* ctx, u32 at, Point p) {
    sw(ctx, ctx->r[sp] + at, u32(p.x));
    sw(ctx, ctx->r[sp] + at + 4, u32(p.y));
}

Point screen(u32 sxy) { return {s32(s16(sxy & 0xffff)), s32(s16(sxy >> 16))}; }

// Half the frame width times the size over the depth (unsigned division,
// logical halving), at least 2.
u32 half_width(CpuContext* ctx, u32 width, u32 depth) {
    divu(ctx, u32(s32(width) * s32(s16(lhu(ctx, ctx->r[s6] + size)))), depth);
    const u32 h = ctx->lo >> 1;
    charge(ctx, 8);
    return h < 2 ? 2 : h;
}

s32 quotient(CpuContext* ctx, u32 a, u32 b) {
    div(ctx, a, b);
    return s32(ctx->lo);
}

void byte_less_one(CpuContext* ctx, u32 at) {
    sb(ctx, at, lbu(ctx, at) - 1);
    charge(ctx, 3);
}

void vertex_put(CpuContext* ctx, u32 at, Point p) {
    sh(ctx, at, u32(p.x));
    sh(ctx, at + 2, u32(p.y));
    charge(ctx, 2);
}

void not_drawn(CpuContext* ctx) {
    set(ctx, t0, 1);
    sw(ctx, ctx->r[sp] + chain_broken, ctx->r[t0]);
    charge(ctx, 2);
}

}  // namespace

// s6 = the segment, s0 = its quad, s1 = its end depth, s2 = the frame
// width, s3 = the start half-width, s4 = the start point's screen word.
bool draw_trails(CpuContext* ctx) {
    for (u32 i = 0; i < chain_words; i++) sw(ctx, ctx->r[sp] + frame_chain + 4 * i, 0);
    set(ctx, s6, lw(ctx, list));
    charge(ctx, chain_words + 2);
    while (ctx->r[s6] != 0) {
        const u32 o = ctx->r[s6];
        const u32 bits = lbu(ctx, o + flags);
        const bool recompute = (bits & first) != 0 || lw(ctx, ctx->r[sp] + chain_broken) != 0;
        const u32 f = lw(ctx, o + frame_entry);
        const u32 t = lw(ctx, f + 4);
        set(ctx, s2, lbu(ctx, f + 2));
        charge(ctx, 10);
        Point from{};
        if (recompute) {
            point_project(ctx, o + start, CHOSEN_CALL(vec3_shift_right, 0x80039800),
                          CHOSEN_CALL(vec3_sub, 0x80039818));
            mfc2(ctx, v0, 27);
            charge(ctx, 1);
            if (!depth_in_range(ctx, ctx->r[v0])) {
                not_drawn(ctx);
                set(ctx, s6, lw(ctx, o + 4));
                charge(ctx, 3);
                loop_edge(ctx);
                continue;
            }
            mfc2(ctx, s4, 14);
            from = screen(ctx->r[s4]);
            set(ctx, s3, half_width(ctx, ctx->r[s2], ctx->r[v0]));
        } else {
            from = chain_get(ctx, chain_point);
            charge(ctx, 2);
        }
        point_project(ctx, o + end, CHOSEN_CALL(vec3_shift_right, 0x80039900), CHOSEN_CALL(vec3_sub, 0x80039918));
        if (!take(ctx, s0, 40)) return true;
        const u32 p = ctx->r[s0];
        sw(ctx, p, 0x09000000);
        sw(ctx, p + 4, lw(ctx, o + command));
        sw(ctx, p + 12, lw(ctx, t));
        sw(ctx, p + 20, lw(ctx, t + 4));
        sw(ctx, p + 28, lw(ctx, t + 8));
        sh(ctx, p + 36, lhu(ctx, t + 10));
        charge(ctx, 12);
        byte_less_one(ctx, p + 20);
        byte_less_one(ctx, p + 29);
        byte_less_one(ctx, p + 36);
        byte_less_one(ctx, p + 37);
        mfc2(ctx, s1, 27);
        charge(ctx, 1);
        bool drawn = depth_in_range(ctx, ctx->r[s1]);
        Point to{}, a{}, b{}, c{}, d{};
        if (drawn) {
            mfc2(ctx, v1, 14);
            to = screen(ctx->r[v1]);
            chain_put(ctx, chain_point, to);
            const u32 h1 = half_width(ctx, ctx->r[s2], ctx->r[s1]);
            const s32 dx = to.x - from.x, dy = to.y - from.y;
            set(ctx, a0, u32(dx) * u32(dx) + u32(dy) * u32(dy));
            charge(ctx, 8);
            call(ctx, isqrt_table_addr, isqrt_table, CHOSEN_CALL(isqrt_table, 0x80039a00));
            const u32 len = ctx->r[v0];
            charge(ctx, 2);
            if (len == 0) {
                drawn = false;
            } else {
                if (recompute) {
                    const u32 h0 = ctx->r[s3];
                    const s32 sa = quotient(ctx, u32(dy) * u32(h0), len), sb_ = quotient(ctx, u32(dx) * u32(h0), len);
                    a = {from.x + sa, from.y - sb_};
                    b = {from.x - sa, from.y + sb_};
                    charge(ctx, 16);
                } else {
                    a = chain_get(ctx, chain_end);
                    b = chain_get(ctx, chain_end + 8);
                    charge(ctx, 4);
                }
                if (bits & first) {
                    chain_put(ctx, chain_first, a);
                    chain_put(ctx, chain_first + 8, b);
                    charge(ctx, 4);
                }
                if (bits & closing) {
                    c = chain_get(ctx, chain_first);
                    d = chain_get(ctx, chain_first + 8);
                    charge(ctx, 4);
                } else {
                    const s32 sc = quotient(ctx, u32(dy) * h1, len), se = quotient(ctx, u32(dx) * h1, len);
                    c = {to.x + sc, to.y - se};
                    d = {to.x - sc, to.y + se};
                    charge(ctx, 16);
                }
                chain_put(ctx, chain_end, c);
                chain_put(ctx, chain_end + 8, d);
                const Point order[4][4] = {{a, c, b, d}, {b, d, a, c}, {d, c, b, a}, {c, d, a, b}};
                const Point* v = order[bits & (across | mirrored)];
                for (u32 k = 0; k < 4; k++) vertex_put(ctx, p + 8 + 8 * k, v[k]);
                charge(ctx, 8);
                render_hooks.precise_lobj_hook_8(ctx);
                set(ctx, t5, ot_entry(ctx, (ctx->r[s1] - lhu(ctx, o + bias)) & 0x3ffc));
                charge(ctx, 6);
                ot_link(ctx, ctx->r[t5], p);
                sw(ctx, ctx->r[sp] + chain_broken, 0);
                charge(ctx, 1);
            }
        }
        if (!drawn) {
            sw(ctx, engine::prim_pointer, p);
            charge(ctx, 1);
            not_drawn(ctx);
        }
        set(ctx, s6, lw(ctx, o + 4));
        charge(ctx, 3);
        loop_edge(ctx);
    }
    return false;
}

}  // namespace lobj_draw
