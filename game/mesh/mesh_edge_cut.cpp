#include "game/mesh/mesh_edge_cut.h"

#include "game/math/gte_commands.h"
#include "game/mesh/mesh_words.h"
#include "game/world/world_words.h"

using namespace kit;

namespace {

constexpr u32 cmd_plane_distances = 0x00486012;  // RT x V0, shifted, no translation
constexpr u32 one = 4096;
constexpr u32 kept_clip = 0xff000000;  // no outcode, every complement bit

// The shared body: t0, t1 = the offsets of the edge's ends A and B, t2, t3
// their texture pairs. Both ends' view-space positions go into rows 1 and 3
// of RT, so one MVMVA gives both distances from the plane; the ratio r of the
// crossing (4096 at B) is one division; GPL interpolates the position, RTPS
// projects it with RT = identity and TR = 0, and GPL again the texture pair.
void edge_cut(CpuContext* ctx) {
    set(ctx, t7, (ctx->r[t3] << 16) | ctx->r[t2]);
    const u32 a = ctx->r[v1] + ctx->r[t0], b = ctx->r[v1] + ctx->r[t1];
    set(ctx, t2, a);
    set(ctx, t0, lw(ctx, a + mesh::vertex_view));
    set(ctx, t2, lh(ctx, a + mesh::vertex_clip));
    ctc2(ctx, t0, gte_rt + 0);
    ctc2(ctx, t2, gte_rt + 1);
    set(ctx, t3, b);
    const u32 b_view = lw(ctx, b + mesh::vertex_view);
    set(ctx, t1, b_view);
    set(ctx, t3, lh(ctx, b + mesh::vertex_clip));
    ctc2(ctx, t1, gte_rt + 3);
    ctc2(ctx, t3, gte_rt + 4);
    set(ctx, t9, world::height_plane);
    lwc2(ctx, gte_vxy0, world::height_plane);
    lwc2(ctx, gte_vz0, world::height_plane + 4);
    cop2(ctx, cmd_plane_distances);
    set(ctx, t6, lh(ctx, world::height_plane + 6));
    mfc2(ctx, t4, gte_mac1);
    mfc2(ctx, t5, gte_mac3);
    set(ctx, t5, ctx->r[t5] - ctx->r[t4]);
    set(ctx, t6, (0 - (ctx->r[t6] + ctx->r[t4])) << 12);
    div(ctx, ctx->r[t6], ctx->r[t5]);
    set(ctx, t4, sra(ctx->r[t0], 16));
    set(ctx, t0, sext16(ctx->r[t0]));
    mtc2(ctx, t0, gte_mac1);
    mtc2(ctx, t4, gte_mac2);
    mtc2(ctx, t2, gte_mac3);
    set(ctx, t1, sext16(ctx->r[t1]) - ctx->r[t0]);
    set(ctx, t5, sra(b_view, 16) - ctx->r[t4]);
    set(ctx, t3, ctx->r[t3] - ctx->r[t2]);
    mtc2(ctx, t1, gte_ir1);
    mtc2(ctx, t5, gte_ir2);
    mtc2(ctx, t3, gte_ir3);
    set(ctx, t9, one);
    ctc2(ctx, t9, gte_rt + 0);
    ctc2(ctx, zero, gte_rt + 1);
    ctc2(ctx, t9, gte_rt + 2);
    ctc2(ctx, zero, gte_rt + 3);
    ctc2(ctx, t9, gte_rt + 4);
    ctc2(ctx, zero, gte_trx);
    ctc2(ctx, zero, gte_try);
    ctc2(ctx, zero, gte_trz);
    set(ctx, t9, ctx->lo);
    mtc2(ctx, t9, gte_ir0);
    cop2(ctx, gtecmd::gpl);
    mfc2(ctx, t1, gte_mac1);
    mfc2(ctx, t2, gte_mac2);
    mfc2(ctx, t3, gte_mac3);
    set(ctx, t2, ctx->r[t2] << 16);
    set(ctx, t1, ctx->r[t2] | (ctx->r[t1] & 0xffff));
    mtc2(ctx, t1, gte_vxy0);
    mtc2(ctx, t3, gte_vz0);
    cop2(ctx, gtecmd::rtps);
    const u32 slot = ctx->r[s6];
    store_word(ctx, t1, slot + mesh::vertex_view);
    set(ctx, t0, kept_clip);
    set(ctx, t3, (ctx->r[t3] & 0xffff) | kept_clip);
    store_word(ctx, t3, slot + mesh::vertex_clip);
    swc2(ctx, gte_sxy2, slot);
    set(ctx, s6, slot + 8);
    const u32 pairs = ctx->r[t7];
    set(ctx, t0, (pairs & 0xff) << 4);
    set(ctx, t1, (pairs >> 4) & 0xff0);
    mtc2(ctx, t0, gte_mac1);
    mtc2(ctx, t1, gte_mac2);
    set(ctx, t2, ((pairs >> 12) & 0xff0) - ctx->r[t0]);
    set(ctx, t3, ((pairs >> 24) << 4) - ctx->r[t1]);
    mtc2(ctx, t2, gte_ir1);
    mtc2(ctx, t3, gte_ir2);
    mtc2(ctx, t9, gte_ir0);
    cop2(ctx, gtecmd::gpl);
    charge(ctx, 100);
}

// An entry: the edge's ends and their texture pairs from the record at a0.
inline void edge_entry(CpuContext* ctx, Reg from, Reg to, u32 from_pair, u32 to_pair) {
    const u32 rec = ctx->r[a0];
    set(ctx, t0, ctx->r[from]);
    set(ctx, t1, ctx->r[to]);
    set(ctx, t2, lhu(ctx, rec + from_pair));
    set(ctx, t3, lhu(ctx, rec + to_pair));
    edge_cut(ctx);
}

}  // namespace

void mesh_edge_cut_01(CpuContext* ctx) { edge_entry(ctx, s0, s1, mesh::poly_tex0, mesh::poly_tex1); }
void mesh_edge_cut_12(CpuContext* ctx) { edge_entry(ctx, s1, s2, mesh::poly_tex1, mesh::poly_tex2); }
void mesh_edge_cut_20(CpuContext* ctx) { edge_entry(ctx, s2, s0, mesh::poly_tex2, mesh::poly_tex0); }
void mesh_edge_cut_13(CpuContext* ctx) { edge_entry(ctx, s1, s3, mesh::poly_tex1, mesh::poly_tex3); }
void mesh_edge_cut_32(CpuContext* ctx) { edge_entry(ctx, s3, s2, mesh::poly_tex3, mesh::poly_tex2); }

// a0 = the polygon's record, a2 = the new record: its flags (as a three-vertex
// polygon) and attribute words copied, the deferred-record count raised.
void mesh_triangle_copy(CpuContext* ctx) {
    const u32 src = ctx->r[a0], dst = ctx->r[a2];
    load_word(ctx, t0, src);
    load_word(ctx, t1, src + mesh::poly_colour);
    load_word(ctx, t2, src + mesh::poly_light);
    set(ctx, t3, lh(ctx, src + mesh::poly_tex0 + 2));
    set(ctx, t4, lh(ctx, src + mesh::poly_tex1 + 2));
    load_word(ctx, t5, src + mesh::poly_window);
    set(ctx, t0, ctx->r[t0] | mesh::flag_triangle);
    store_word(ctx, t0, dst);
    store_word(ctx, t1, dst + mesh::poly_colour);
    store_word(ctx, t2, dst + mesh::poly_light);
    sh(ctx, dst + mesh::poly_tex0 + 2, ctx->r[t3]);
    sh(ctx, dst + mesh::poly_tex1 + 2, ctx->r[t4]);
    store_word(ctx, t5, dst + mesh::poly_window);
    set(ctx, t9, lw(ctx, mesh::work_deferred_count) + 1);
    sw(ctx, mesh::work_deferred_count, ctx->r[t9]);
    charge(ctx, 19);
}
