// The polylines of lists 0x800ff460 (shaded) and 0x800ff45c (flat): a start
// point and an array of 16-byte points {x, y, z, colour}; each segment is
// clipped and projected through the scratchpad's segment block and drawn as
// one line packet, behind a draw-mode primitive when its command colour asks
// for semi-transparency.
#include "game/math/segment_project.h"
#include "game/passes/lobj_draw_sections.h"
#include "runtime/render_hooks.h"

using namespace kit;

namespace lobj_draw {
namespace {

constexpr u32 segment_block = 0x1f800000;  // A +0, B +12, screen A +24, screen B +28

struct Polyline {
    u32 list;
    u32 count, array, start, ot_slot;  // the object's fields
    bool shaded;                       // a from-colour and a to-colour
    u32 packet_size;                   // taken from the buffer per visible segment
};

constexpr Polyline gouraud{0x800ff460, 72, 76, 80, 96, true, 28};
constexpr Polyline flat{0x800ff45c, 76, 80, 84, 72, false, 24};
constexpr u32 gouraud_start_colour = 92;

// s0 = the object, s1 = i, s2 = point i's address, s3 = the from-colour,
// s5 = the packet's first byte, s6 = its entry. True when the buffer is full.
bool polylines(CpuContext* ctx, const Polyline& kind, u32 segment_return) {
    set(ctx, s0, lw(ctx, kind.list));
    charge(ctx, 2);
    while (ctx->r[s0] != 0) {
        const u32 o = ctx->r[s0];
        for (u32 k = 0; k < 3; k++) sw(ctx, segment_block + 4 * k, lw(ctx, o + kind.start + 4 * k));
        set(ctx, s2, lw(ctx, o + kind.array));
        if (kind.shaded) set(ctx, s3, lw(ctx, o + gouraud_start_colour));
        set(ctx, s1, 0);
        charge(ctx, 10);
        while (s32(ctx->r[s1]) < s32(lw(ctx, ctx->r[s0] + kind.count))) {
            for (u32 k = 0; k < 3; k++) sw(ctx, segment_block + 12 + 4 * k, lw(ctx, ctx->r[s2] + 4 * k));
            set(ctx, s7, lw(ctx, ctx->r[s2] + 12));
            set(ctx, a0, segment_block);
            charge(ctx, 12);
            call(ctx, segment_project_clip_addr, segment_project_clip, segment_return);
            if (s32(ctx->r[v0]) >= 0) {
                if (!take(ctx, s5, kind.packet_size)) return true;
                const u32 p = ctx->r[s5], q = p + 8;
                const u32 colour = kind.shaded ? ctx->r[s3] : ctx->r[s7];
                sw(ctx, q, kind.shaded ? 0x04000000 : 0x03000000);
                sw(ctx, q + 4, colour);
                load_word(ctx, t0, segment_block + 24);
                store_word(ctx, t0, q + 8);
                load_word(ctx, t1, segment_block + 28);
                if (kind.shaded) {
                    sw(ctx, q + 12, ctx->r[s7]);
                    store_word(ctx, t1, q + 16);
                } else {
                    store_word(ctx, t1, q + 12);
                }
                const u32 slot = lbu(ctx, ctx->r[s0] + kind.ot_slot);
                set(ctx, s6, ot_entry(ctx, 4 * (slot != 0 ? slot : ctx->r[v0])));
                charge(ctx, 16);
                ot_link(ctx, ctx->r[s6], q);
                set(ctx, kind.shaded ? a0 : a1, q);
                charge(ctx, 2);
                render_hooks.precise_lobj_hook_6(ctx, kind.shaded ? 0 : 1);
                charge(ctx, 3);
                if (colour & semi_transparent) {
                    mode_copy(ctx, ctx->r[s5]);
                    ot_link(ctx, ctx->r[s6], ctx->r[s5]);
                }
            }
            if (kind.shaded) move(ctx, s3, s7);
            for (u32 k = 0; k < 3; k++) sw(ctx, segment_block + 4 * k, lw(ctx, segment_block + 12 + 4 * k));
            set(ctx, s1, ctx->r[s1] + 1);
            set(ctx, s2, ctx->r[s2] + 16);
            charge(ctx, 12);
            loop_edge(ctx);
        }
        set(ctx, s0, lw(ctx, ctx->r[s0] + 4));
        charge(ctx, 3);
        loop_edge(ctx);
    }
    return false;
}

}  // namespace

// Segment i runs from point i - 1 (the start point for i = 0) to point i,
// shaded from the start colour or point i - 1's colour to point i's; a
// rejected segment still hands its end and colour on.
bool draw_gouraud_polylines(CpuContext* ctx) {
    return polylines(ctx, gouraud, CHOSEN_CALL(segment_project_clip, 0x80037b40));
}

// Segment i takes point i's colour and semi-transparency.
bool draw_flat_polylines(CpuContext* ctx) {
    return polylines(ctx, flat, CHOSEN_CALL(segment_project_clip, 0x80037d40));
}

}  // namespace lobj_draw
