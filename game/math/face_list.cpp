#include "game/math/face_list.h"

#include <algorithm>

#include "game/engine/engine_words.h"
#include "game/math/gte_commands.h"
#include "game/math/math_words.h"

using namespace kit;

FRAME(face_list_draw, 24, ra, 0, s0, 4, s1, 8, s2, 12, s3, 16, at, 20);

namespace {

// FaceRecord: u16 flags, u16 size, four u16 vertex offsets, the colour word,
// the collision word, three texture words and the texture-window word.
constexpr u32 face_vertices = 4;
constexpr u32 face_colour = 12;
constexpr u32 face_uv0 = 20;     // texture coordinates 0, palette
constexpr u32 face_uv1 = 24;     // texture coordinates 1, texture page
constexpr u32 face_uv23 = 28;    // texture coordinates 2 and 3
constexpr u32 face_window = 32;  // GPU texture-window command

constexpr u32 flag_textured = 0x0001;
constexpr u32 flag_triangle = 0x0010;
constexpr u32 flag_window = 0x0020;
constexpr u32 flag_semi = 0x0040;
constexpr u32 flag_drawn = 0x00c0;
constexpr u32 flag_gouraud = 0x0800;
constexpr u32 flag_bias_a = 0x2000;
constexpr u32 flag_bias_b = 0x4000;

// ScreenVertex: the screen word with outcodes in bits 13-14 and 29-30, the
// depth at +6.
constexpr u32 vertex_depth = 6;
constexpr u32 outcode_bits = 0x60006000;

constexpr u32 texture_window_reset = 0xe2000000;
constexpr u32 draw_mode_dithered = 0xe1000200;

// A room of 100 bytes is left below the primitive limit.
constexpr u32 limit_room = 100;

}  // namespace

// a0 = first FaceRecord, a2 = count (0 returns at once). For each face, with
// the screen vertices in the scratchpad (the off-screen codes folded into
// their words): skipped when all four vertices share an outcode, when flags
// 0xc0 are both clear, or when neither NCLIP over vertices 0-2 (> 0) nor over
// 1-3 (< 0) shows it facing; else a packet of the face's kind (flat or
// Gouraud, untextured or textured, triangle or quad) with colours cued toward
// the GTE's far colour by a fog factor from the farthest vertex, linked at
// its depth (with the face's bias, 0x3ffc for 0x4000 and beyond) into the
// ordering table, preceded by a texture-window packet (flag 0x20) or followed
// by a draw-mode packet (semi-transparent and untextured). Drawing stops
// when the primitive pointer reaches the limit less 100. v0 = the pointer,
// stored back in its 24-bit form. The screen words carry their vertex
// shadows into the packets, the colours those of the GTE's colour registers.
void face_list_draw(CpuContext* ctx) {
    const u32 count = ctx->r[a2];
    set(ctx, a3, count - 1);
    if (count == 0) {
        charge(ctx, 3);
        return;
    }
    set(ctx, a1, lw(ctx, mathw::world_ot));
    set(ctx, v1, mathw::screen_vertices);
    prologue(ctx, face_list_draw_frame);
    set(ctx, v0, lw(ctx, engine::prim_pointer) & 0x00ffffff);
    set(ctx, a2, lw(ctx, mathw::world_colours));
    set(ctx, at, lw(ctx, engine::prim_limit) - limit_room);
    set(ctx, t4, outcode_bits);
    charge(ctx, 17);

    const u32 ot = ctx->r[a1], colours = ctx->r[a2], limit = ctx->r[at], vertices = ctx->r[v1];
    const u32 fog_start = lh(ctx, mathw::fog_start);
    const s32 fog_shift = s32(lh(ctx, mathw::fog_shift));
    u32 rec = ctx->r[a0], p = ctx->r[v0];
    for (;;) {
        const u32 off[4] = {lhu(ctx, rec + face_vertices), lhu(ctx, rec + face_vertices + 2),
                            lhu(ctx, rec + face_vertices + 4), lhu(ctx, rec + face_vertices + 6)};
        load_word(ctx, s0, vertices + off[0]);
        load_word(ctx, s1, vertices + off[1]);
        load_word(ctx, s2, vertices + off[2]);
        mtc2(ctx, s0, gte_sxy0);
        mtc2(ctx, s1, gte_sxy1);
        mtc2(ctx, s2, gte_sxy2);
        cop2(ctx, gtecmd::nclip);
        load_word(ctx, s3, vertices + off[3]);
        set(ctx, t8, lw(ctx, rec));
        const u32 flags = ctx->r[t8];
        bool drawn = false;
        if ((ctx->r[s0] & ctx->r[s1] & ctx->r[s2] & ctx->r[s3] & outcode_bits) != 0) {
            charge(ctx, 24);
        } else {
            mfc2(ctx, t9, gte_mac0);
            mtc2(ctx, s3, gte_sxyp);
            cop2(ctx, gtecmd::nclip);
            if ((flags & flag_drawn) == 0) {
                charge(ctx, 30);
            } else if (s32(ctx->r[t9]) > 0 || s32(gte_mfc2(ctx, gte_mac0)) < 0) {
                drawn = true;
            } else {
                charge(ctx, 34);
            }
        }
        if (drawn) {
            store_word(ctx, s0, p + 8);
            if (p >= limit) {
                charge(ctx, 38);
                break;
            }
            // The farthest vertex, vertex 0 first.
            s32 depth = s32(lh(ctx, vertices + off[0] + vertex_depth));
            for (u32 n = 1; n < 4; n++) depth = std::max(depth, s32(lh(ctx, vertices + off[n] + vertex_depth)));
            set(ctx, t6, u32(depth));
            const s32 d = depth - s32(fog_start);
            u32 factor = 0;
            if (d > 0) factor = fog_shift >= 0 ? u32(d) << (fog_shift & 31) : u32(d) >> (-fog_shift & 31);
            set(ctx, t0, factor);
            mtc2(ctx, t0, gte_ir0);

            const bool textured = flags & flag_textured, quad = !(flags & flag_triangle),
                       gouraud = flags & flag_gouraud;
            const u32 words = gouraud ? (textured ? (quad ? 12 : 9) : (quad ? 8 : 6))
                                      : (textured ? (quad ? 9 : 7) : (quad ? 5 : 4));
            const u32 code = 0x20000000u | (gouraud ? 0x10000000u : 0) | (quad ? 0x08000000u : 0) |
                             (textured ? 0x04000000u : 0);
            // Vertex n's words: its colour (Gouraud, n > 0), its screen word at
            // xy_at[n], its texture word (textured).
            const u32 stride = 4 * (1 + (textured ? 1 : 0) + (gouraud ? 1 : 0));
            const u32 xy_at[4] = {p + 8, p + 8 + stride, p + 8 + 2 * stride, p + 8 + 3 * stride};
            store_word(ctx, s1, xy_at[1]);
            store_word(ctx, s2, xy_at[2]);
            if (quad) store_word(ctx, s3, xy_at[3]);
            if (textured) {
                load_word(ctx, t0, rec + face_uv0);
                store_word(ctx, t0, xy_at[0] + 4);
                set(ctx, t1, lw(ctx, rec + face_uv1) | ((flags << 14) & 0x600000));
                store_word(ctx, t1, xy_at[1] + 4);
                load_word(ctx, t2, rec + face_uv23);
                store_word(ctx, t2, xy_at[2] + 4);
                if (quad) {
                    set(ctx, t3, ctx->r[t2] >> 16);
                    store_word(ctx, t3, xy_at[3] + 4);
                }
            }
            u32 cost = 70 + 2 * words;
            if (gouraud) {
                const u32 index = rec + face_colour;
                lwc2(ctx, gte_rgb0, colours + 4 * lbu(ctx, index));
                lwc2(ctx, gte_rgb1, colours + 4 * lbu(ctx, index + 1));
                lwc2(ctx, gte_rgb2, colours + 4 * lbu(ctx, index + 2));
                cop2(ctx, gtecmd::dpct);
                lwc2(ctx, gte_rgbc, colours + 4 * lbu(ctx, index + 3));
                mfc2(ctx, t5, gte_rgb0);
                mfc2(ctx, t1, gte_rgb1);
                mfc2(ctx, t2, gte_rgb2);
                store_word(ctx, t1, xy_at[1] - 4);
                store_word(ctx, t2, xy_at[2] - 4);
                cop2(ctx, gtecmd::dpcs);
                if (quad) {
                    mfc2(ctx, t3, gte_rgb2);
                    store_word(ctx, t3, xy_at[3] - 4);
                }
                cost += 20;
            } else {
                lwc2(ctx, gte_rgbc, rec + face_colour);
                cop2(ctx, gtecmd::dpcs);
                mfc2(ctx, t5, gte_rgb2);
                cost += 4;
            }
            set(ctx, t5, code | ctx->r[t5] | ((flags & flag_semi) << 19));
            sw(ctx, p + 4, ctx->r[t5]);

            u32 z = u32(depth);
            if (flags & (flag_bias_a | flag_bias_b))
                z += lh(ctx, (flags & flag_bias_a) ? mathw::depth_bias_2000 : mathw::depth_bias_4000);
            const u32 entry = ot + (z >= 0x4000 ? 0x3ffc : (z & 0xfffc));
            set(ctx, t1, lw(ctx, entry));
            const u32 old_link = ctx->r[t1];
            if (flags & flag_window) {
                const u32 polygon = p;
                sw(ctx, p, ((words + 3) << 24) | old_link);
                p += (words + 3) * 4 + 4;
                sw(ctx, entry, p);
                sw(ctx, p - 12, 0);
                sw(ctx, p - 8, texture_window_reset);
                sw(ctx, p - 4, 0);
                sw(ctx, p, 0x02000000u | polygon);
                sw(ctx, p + 4, lw(ctx, rec + face_window));
                sw(ctx, p + 8, 0);
                p += 12;
                cost += 16;
            } else {
                sw(ctx, entry, p);
                sw(ctx, p, (words << 24) | old_link);
                const u32 n = words * 4 + 4;
                if ((flags & (flag_semi | flag_textured)) != flag_semi) {
                    p += n;
                } else {
                    const u32 mode = p + n;
                    sw(ctx, mode + 4, draw_mode_dithered | ((flags >> 2) & 0x60));
                    sw(ctx, mode, 0x01000000u | p);
                    sw(ctx, entry, mode);
                    p = mode + 8;
                    cost += 7;
                }
                cost += 8;
            }
            charge(ctx, cost);
        }
        rec += flags >> 16;
        const bool last = ctx->r[a3] == 0;
        set(ctx, a3, ctx->r[a3] - 1);
        set(ctx, a0, rec);
        set(ctx, v0, p);
        charge(ctx, 4);
        if (last) break;
        loop_edge(ctx);
    }
    set(ctx, v0, p);
    sw(ctx, engine::prim_pointer, p);
    epilogue(ctx, face_list_draw_frame);
    charge(ctx, 9);
}
