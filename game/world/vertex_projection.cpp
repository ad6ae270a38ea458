#include "game/world/vertex_projection.h"

#include "game/math/gte_commands.h"
#include "game/world/world_words.h"
#include "runtime/mesh_draw_params.h"

using namespace kit;

namespace {

constexpr u32 all_outside = 0xff;

// The code pair of outcode c: c in the low byte, its complement above.

// The limits right, bottom, left and top (t2-t5) and near and far (t6, t7)
// from the view window's words +0, +4 and +8, each half zero-extended.
void limits_load(CpuContext* ctx) {
    const u32 window = lw(ctx, world::view_window_pointer);
    const u32 w0 = lw(ctx, window);
    const u32 w4 = lw(ctx, window + 4);
    const u32 w8 = lw(ctx, window + 8);
    set(ctx, t2, w0 & 0xffff);
    set(ctx, t3, w0 >> 16);
    set(ctx, t4, w4 & 0xffff);
    set(ctx, t5, w4 >> 16);
    set(ctx, t6, w8 & 0xffff);
    set(ctx, t7, w8 >> 16);
    charge(ctx, 11);
}

}  // namespace

namespace world {

u32 outcode(const CpuContext* ctx, s32 sx, s32 sy, s32 z, bool test_far) {
    u32 c = 0;
    if (sx > s32(ctx->r[t2])) c |= out_right;
    if (sx < s32(ctx->r[t4])) c |= out_left;
    if (sy > s32(ctx->r[t3])) c |= out_bottom;
    if (sy < s32(ctx->r[t5])) c |= out_top;
    if (z < s32(ctx->r[t6])) c |= out_near;
    if (test_far && z > s32(ctx->r[t7])) c |= out_far;
    if (z < 0) c ^= 0x0f;
    return c;
}

void view_limits_load(CpuContext* ctx) { limits_load(ctx); }

}  // namespace world

namespace {

inline u32 outcode_of(const CpuContext* ctx, u32 screen, u32 depth, bool test_far) {
    return world::outcode(ctx, s16(screen), s32(screen) >> 16, s16(depth), test_far);
}

}  // namespace

// a0 = first vertex record, a1 = count. Projects with the rotation and
// translation the caller loaded.
void vertices_project(CpuContext* ctx) {
    charge(ctx, 2);
    if (ctx->r[a1] == 0 || ctx->r[a1] > world::vertex_work_entries) {
        set(ctx, v0, all_outside);
        charge(ctx, 2);
        return;
    }
    limits_load(ctx);
    set(ctx, t0, lw(ctx, world::vertex_work_pointer));
    set(ctx, t1, lw(ctx, world::view_vertex_pointer));
    set(ctx, v0, 0xffff);
    lwc2(ctx, gte_vxy0, ctx->r[a0]);
    lwc2(ctx, gte_vz0, ctx->r[a0] + 4);
    charge(ctx, 7);
    for (;;) {
        cop2(ctx, gtecmd::rtps);
        set(ctx, a0, ctx->r[a0] + 8);
        set(ctx, a1, ctx->r[a1] - 1);
        if (ctx->r[a1] != 0) {
            // The next record goes in while this one's results are read.
            lwc2(ctx, gte_vxy0, ctx->r[a0]);
            lwc2(ctx, gte_vz0, ctx->r[a0] + 4);
        }
        mfc2(ctx, t8, gte_ir1);
        mfc2(ctx, t9, gte_ir2);
        set(ctx, t8, (ctx->r[t8] & 0xffff) | (ctx->r[t9] << 16));
        sw(ctx, ctx->r[t1], ctx->r[t8]);
        mfc2(ctx, t9, gte_ir3);
        sh(ctx, ctx->r[t0] + 4, ctx->r[t9]);
        swc2(ctx, gte_sxy2, ctx->r[t0]);
        mfc2(ctx, t8, gte_sxy2);
        set(ctx, at, world::code_pair(outcode_of(ctx, ctx->r[t8], ctx->r[t9], true)));
        sh(ctx, ctx->r[t0] + 6, ctx->r[at]);
        set(ctx, v0, ctx->r[v0] & ctx->r[at]);
        set(ctx, t0, ctx->r[t0] + 8);
        set(ctx, t1, ctx->r[t1] + 8);
        charge(ctx, 38);
        if (ctx->r[a1] == 0) break;
        loop_edge(ctx);
    }
    sw(ctx, mesh_params::vertex_end_pointer, ctx->r[t0]);
    charge(ctx, 3);
}

// a0 = first vertex record, a1 = count. Rotation only (the translation is
// cleared and left so); every depth is the greatest; no view-space entries.
void vertices_project_far(CpuContext* ctx) {
    charge(ctx, 2);
    if (ctx->r[a1] == 0 || ctx->r[a1] > world::vertex_work_entries) {
        set(ctx, v0, all_outside);
        charge(ctx, 2);
        return;
    }
    ctc2(ctx, zero, gte_trx);
    ctc2(ctx, zero, gte_try);
    ctc2(ctx, zero, gte_trz);
    limits_load(ctx);
    set(ctx, t0, lw(ctx, world::vertex_work_pointer));
    set(ctx, v0, 0xffff);
    set(ctx, t1, 0x7fff);
    charge(ctx, 6);
    for (;;) {
        lwc2(ctx, gte_vxy0, ctx->r[a0]);
        lwc2(ctx, gte_vz0, ctx->r[a0] + 4);
        cop2(ctx, gtecmd::rtps);
        set(ctx, a0, ctx->r[a0] + 8);
        set(ctx, a1, ctx->r[a1] - 1);
        swc2(ctx, gte_sxy2, ctx->r[t0]);
        sw(ctx, ctx->r[t0] + 4, ctx->r[t1]);
        mfc2(ctx, t8, gte_sxy2);
        mfc2(ctx, t9, gte_ir3);
        set(ctx, at, world::code_pair(outcode_of(ctx, ctx->r[t8], ctx->r[t9], false)));
        sh(ctx, ctx->r[t0] + 6, ctx->r[at]);
        set(ctx, v0, ctx->r[v0] & ctx->r[at]);
        set(ctx, t0, ctx->r[t0] + 8);
        charge(ctx, 32);
        if (ctx->r[a1] == 0) break;
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// a0 = count of the entries just projected. Marks (XOR 0x8080 of the code
// pair) each vertex on or above the height plane: row 1 of the camera's
// orientation with the negated plane height as translation. A count of 0, or
// one beyond the work area, marks nothing.
void vertices_mark_plane(CpuContext* ctx) {
    const u32 camera = lw(ctx, world::camera_pointer);
    set(ctx, t0, lw(ctx, world::vertex_work_pointer));
    set(ctx, t1, lw(ctx, world::view_vertex_pointer));
    set(ctx, t2, lw(ctx, camera + 56));
    set(ctx, t3, lw(ctx, camera + 60));
    ctc2(ctx, t2, gte_rt + 1);
    ctc2(ctx, t3, gte_rt + 2);
    set(ctx, t2, u32(-s32(s16(lh(ctx, world::height_plane + 6)))));
    ctc2(ctx, t2, gte_try);
    charge(ctx, 13);
    if (ctx->r[a0] == 0 || ctx->r[a0] > world::vertex_work_entries) {
        charge(ctx, 2);
        return;
    }
    for (;;) {
        lwc2(ctx, gte_vxy0, ctx->r[t1]);
        lwc2(ctx, gte_vz0, ctx->r[t0] + 4);
        cop2(ctx, gtecmd::rt_v0_tr);
        set(ctx, a0, ctx->r[a0] - 1);
        mfc2(ctx, t2, gte_ir2);
        charge(ctx, 8);
        if (s32(ctx->r[t2]) >= 0) {
            set(ctx, t3, lhu(ctx, ctx->r[t0] + 6) ^ 0x8080);
            sh(ctx, ctx->r[t0] + 6, ctx->r[t3]);
            charge(ctx, 3);
        }
        set(ctx, t0, ctx->r[t0] + 8);
        set(ctx, t1, ctx->r[t1] + 8);
        charge(ctx, 4);
        if (ctx->r[a0] == 0) break;
        loop_edge(ctx);
    }
    charge(ctx, 2);
}
