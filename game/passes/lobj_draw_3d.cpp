#include "game/passes/lobj_draw_3d.h"

#include "game/passes/lobj_draw_sections.h"
#include "runtime/device_ports.h"

using namespace kit;
using namespace lobj_draw;

FRAME_CHOSEN(lobj_draw_3d, 432, s0, 392, s1, 396, s2, 400, s3, 404, s4, 408, s5, 412, s6, 416, s7, 420, fp, 424,
             ra, 428);

// Once per drawn frame (and per menu frame). The primitive-buffer mark is
// taken while ra is still the caller's; the camera matrix goes into the GTE
// with no translation, the camera position and half the projection distance
// into the frame; then the lists in the pass's order. A section that finds
// the buffer full ends the pass at once: every later list waits for the next
// frame, and what was linked stays linked.
void lobj_draw_3d(CpuContext* ctx) {
    device_ports.hook_prim_buffer_mark(ctx, 5);
    prologue(ctx, lobj_draw_3d_frame);
    for (u32 i = 0; i < 5; i++) {
        set(ctx, t0, lw(ctx, camera_matrix + 4 * i));
        ctc2(ctx, t0, i);
    }
    ctc2(ctx, zero, 5);
    ctc2(ctx, zero, 6);
    ctc2(ctx, zero, 7);
    for (u32 i = 0; i < 3; i++) {
        set(ctx, t0, lw(ctx, camera_position + 4 * i));
        sw(ctx, ctx->r[sp] + frame_camera + 4 * i, ctx->r[t0]);
    }
    set(ctx, t0, 12);
    sw(ctx, ctx->r[sp] + frame_shift_count, ctx->r[t0]);
    set(ctx, t0, lhu(ctx, lw(ctx, view_current) + 16) >> 1);
    sw(ctx, ctx->r[sp] + frame_half_h, ctx->r[t0]);
    charge(ctx, 12 + 13 + 6 + 2 + 5);

    constexpr bool (*sections[])(CpuContext*) = {
        draw_self,         draw_multipart, draw_gouraud_polylines, draw_flat_polylines,
        draw_attached_effects, draw_flat_triangles, draw_lines, draw_oriented_quads,
        draw_shards,       draw_particles, draw_trails,
    };
    for (auto section : sections)
        if (section(ctx)) break;
    epilogue(ctx, lobj_draw_3d_frame);
    charge(ctx, 12);
}

namespace lobj_draw {

// Each object of list 0x800ff458 draws itself through class entry 3; its
// next link is read after the method returns.
bool draw_self(CpuContext* ctx) {
    set(ctx, s0, lw(ctx, 0x800ff458));
    charge(ctx, 2);
    while (ctx->r[s0] != 0) {
        class_call(ctx, ctx->r[s0], 3, CHOSEN(0x800373f0));
        set(ctx, s0, lw(ctx, ctx->r[s0] + 4));
        charge(ctx, 4);
        if (ctx->r[s0] == 0) break;
        loop_edge(ctx);
    }
    return false;
}

}  // namespace lobj_draw
