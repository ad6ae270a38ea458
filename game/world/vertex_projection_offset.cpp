#include "game/math/gte_commands.h"
#include "game/math/isqrt_table.h"
#include "game/world/vertex_projection.h"
#include "game/world/world_words.h"
#include "runtime/gte_offset_hook.h"
#include "runtime/mesh_draw_params.h"

using namespace kit;

FRAME_CHOSEN(vertices_project_offset, 24, ra, 16);

namespace {

constexpr u32 all_outside = 0xff;
constexpr u32 offset_vertex_flag = 0x10;
constexpr u32 widening_x = 0x28f5;  // 2.56 in 4.12
constexpr u32 gte_error = 0x80000000;

// The ordinary vertices from a0 (a1 left), each moved by (t8, t9, a3) with
// 16-bit wraps, projected like vertices_project, plus bit 0x40 on a GTE
// error; screen entries from v1, view-space ones from t0, the AND in v0.
// Leaves k0 at the index of the first offset vertex (or the count) and a0 at
// its record.
void ordinary_vertices(CpuContext* ctx) {
    set(ctx, k0, 0);
    charge(ctx, 1);
    for (;;) {
        const u32 rec = ctx->r[a0];
        set(ctx, t1, (lhu(ctx, rec) + ctx->r[t8]) & 0xffff);
        set(ctx, at, (lhu(ctx, rec + 2) + ctx->r[t9]) & 0xffff);
        set(ctx, t1, ctx->r[t1] | (ctx->r[at] << 16));
        mtc2(ctx, t1, gte_vxy0);
        set(ctx, t1, (lhu(ctx, rec + 4) + ctx->r[a3]) & 0xffff);
        mtc2(ctx, t1, gte_vz0);
        set(ctx, at, lhu(ctx, rec + 6));
        cop2(ctx, gtecmd::rtps);
        charge(ctx, 14);
        if (ctx->r[at] & offset_vertex_flag) return;
        const u32 entry = ctx->r[v1] + 8 * ctx->r[k0];
        mfc2(ctx, t1, gte_ir1);
        mfc2(ctx, at, gte_ir2);
        set(ctx, t1, (ctx->r[t1] & 0xffff) | (ctx->r[at] << 16));
        sw(ctx, ctx->r[t0], ctx->r[t1]);
        mfc2(ctx, at, gte_ir3);
        sh(ctx, entry + 4, ctx->r[at]);
        swc2(ctx, gte_sxy2, entry);
        mfc2(ctx, t1, gte_sxy2);
        u32 c = world::outcode(ctx, s16(ctx->r[t1]), s32(ctx->r[t1]) >> 16, s16(ctx->r[at]), true);
        cfc2(ctx, t1, gte_flag);
        if (ctx->r[t1] & gte_error) c |= world::out_gte_error;
        set(ctx, at, world::code_pair(c));
        sh(ctx, entry + 6, ctx->r[at]);
        set(ctx, v0, ctx->r[v0] & ctx->r[at]);
        set(ctx, a0, ctx->r[a0] + 8);
        set(ctx, t0, ctx->r[t0] + 8);
        set(ctx, k0, ctx->r[k0] + 1);
        charge(ctx, 40);
        if (ctx->r[k0] == ctx->r[a1]) return;
        loop_edge(ctx);
    }
}

// One offset vertex: record a2, its entry t8, A and B in the entries from v1;
// the running AND in t9. Calls isqrt_table, which uses a0, t0 and v0.
void offset_vertex(CpuContext* ctx) {
    const u32 rec = ctx->r[a2];
    const u32 a_entry = ctx->r[v1] + lhu(ctx, rec);
    const u32 b_entry = ctx->r[v1] + lhu(ctx, rec + 2);
    const s32 ax = s16(lhu(ctx, a_entry));
    const s32 ay = s16(lhu(ctx, a_entry + 2));
    const s32 bx = s16(lhu(ctx, b_entry));
    const s32 by = s16(lhu(ctx, b_entry + 2));
    set(ctx, t1, u32(bx - ax));
    set(ctx, at, u32(ay - by));
    mtc2(ctx, t1, gte_ir1);
    mtc2(ctx, at, gte_ir2);
    cop2(ctx, gtecmd::sqr);
    set(ctx, a0, gte_mfc2(ctx, gte_mac1) + gte_mfc2(ctx, gte_mac2));
    charge(ctx, 16);
    CALL(isqrt_table, CHOSEN(0x80080c40));
    // The perpendicular unit vector (dy2, dx2) / len; a zero length gives
    // the processor's quotients of a division by zero.
    div(ctx, ctx->r[at] << 12, ctx->r[v0]);
    set(ctx, at, ctx->lo);
    div(ctx, ctx->r[t1] << 12, ctx->r[v0]);
    set(ctx, t1, ctx->lo);
    mtc2(ctx, at, gte_ir1);
    mtc2(ctx, t1, gte_ir2);
    set(ctx, at, lh(ctx, rec + 4));
    mtc2(ctx, at, gte_ir0);
    cop2(ctx, gtecmd::gpf);
    mfc2(ctx, t1, gte_mac1);
    mfc2(ctx, at, gte_mac2);
    set(ctx, t1, (ctx->r[t1] & 0xffff) | (ctx->r[at] << 16));
    mtc2(ctx, t1, gte_vxy0);
    set(ctx, at, lh(ctx, a_entry + 4));
    mtc2(ctx, at, gte_vz0);
    cop2(ctx, gtecmd::rtps);
    // t1 takes the projected offset with its vertex shadow, then the sum.
    mfc2(ctx, t1, gte_sxy2);
    const s32 az = s16(ctx->r[at]);
    const s32 sx = ax + s16(ctx->r[t1]);
    const s32 sy = ay + (s32(ctx->r[t1]) >> 16);
    const u32 c = world::outcode(ctx, sx, sy, az, true);
    const u32 pair = world::code_pair(c);
    set(ctx, t9, ctx->r[t9] & pair);
    ctx->r[t1] = (u32(sy) << 16) | (u32(sx) & 0xffff);
    set(ctx, at, (u32(az) & 0xffff) | (pair << 16));
    charge(ctx, 52);
    shadow_offset_hook(ctx);
    store_word(ctx, t1, ctx->r[t8]);
    sw(ctx, ctx->r[t8] + 4, ctx->r[at]);
    charge(ctx, 2);
}

}  // namespace

// a0 = first vertex record, a1 = count, a2 = the offset vector (three words,
// their low halves taken). Clears the translation; projects the ordinary
// vertices moved by the offset, then places the offset vertices that end the
// list beside the screen lines of earlier entries.
void vertices_project_offset(CpuContext* ctx) {
    prologue(ctx, vertices_project_offset_frame);
    charge(ctx, 2);
    if (ctx->r[a1] == 0 || ctx->r[a1] > world::vertex_work_entries) {
        set(ctx, v0, all_outside);
        epilogue(ctx, vertices_project_offset_frame);
        charge(ctx, 3);
        return;
    }
    world::view_limits_load(ctx);
    set(ctx, t8, lw(ctx, ctx->r[a2]));
    set(ctx, t9, lw(ctx, ctx->r[a2] + 4));
    set(ctx, a3, lw(ctx, ctx->r[a2] + 8));
    ctc2(ctx, zero, gte_trx);
    ctc2(ctx, zero, gte_try);
    ctc2(ctx, zero, gte_trz);
    set(ctx, v1, lw(ctx, world::vertex_work_pointer));
    set(ctx, t0, lw(ctx, world::view_vertex_pointer));
    set(ctx, v0, 0xffff);
    charge(ctx, 11);
    ordinary_vertices(ctx);
    if (ctx->r[k0] != ctx->r[a1]) {
        set(ctx, t1, widening_x);
        ctc2(ctx, t1, gte_rt);
        ctc2(ctx, zero, gte_rt + 1);
        set(ctx, t1, 0x1000);
        ctc2(ctx, t1, gte_rt + 2);
        ctc2(ctx, zero, gte_rt + 3);
        ctc2(ctx, t1, gte_rt + 4);
        ctc2(ctx, zero, gte_ofx);
        ctc2(ctx, zero, gte_ofy);
        set(ctx, t9, ctx->r[v0]);
        move(ctx, a2, a0);
        set(ctx, t8, ctx->r[v1] + 8 * ctx->r[k0]);
        set(ctx, a1, ctx->r[a1] - ctx->r[k0]);
        charge(ctx, 13);
        for (;;) {
            offset_vertex(ctx);
            set(ctx, a2, ctx->r[a2] + 8);
            set(ctx, t8, ctx->r[t8] + 8);
            set(ctx, a1, ctx->r[a1] - 1);
            charge(ctx, 4);
            if (ctx->r[a1] == 0) break;
            loop_edge(ctx);
        }
        // The screen offset back from the window's centre word.
        set(ctx, t1, lw(ctx, lw(ctx, world::view_window_pointer) + 12));
        set(ctx, at, ctx->r[t1] << 16);
        ctc2(ctx, at, gte_ofx);
        set(ctx, at, ctx->r[t1] & 0xffff0000);
        ctc2(ctx, at, gte_ofy);
        set(ctx, v0, ctx->r[t9]);
        charge(ctx, 8);
    } else {
        set(ctx, t8, ctx->r[v1] + 8 * ctx->r[k0]);
        charge(ctx, 2);
    }
    // The end of all entries, offset vertices included, so the mesh drawer's
    // own entries go after those the part's polygons use.
    sw(ctx, mesh_params::vertex_end_pointer, ctx->r[t8]);
    epilogue(ctx, vertices_project_offset_frame);
    charge(ctx, 4);
}
