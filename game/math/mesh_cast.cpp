#include "game/math/mesh_cast.h"

#include "game/math/cast_words.h"

using namespace kit;

FRAME_CHOSEN(segment_cast_mesh_faces, 8, s0, 0, s1, 4);

namespace {

constexpr u32 lcm_ir_tr = 0x004d8012;   // LCM x IR + TR, sf set
constexpr u32 lcm_v0 = 0x004c6012;      // LCM x V0, sf set
constexpr u32 l_ir_unshifted = 0x0043e012;  // L x IR, sf clear
constexpr u32 op_unshifted = 0x0170000c;
constexpr u32 gpl_unshifted = 0x01a0003e;

// The next vertex plus the offset into t0-t2 (its words at a0 and a0 + 4).
void vertex_prepare(CpuContext* ctx) {
    const u32 p = ctx->r[a0];
    set(ctx, t3, lw(ctx, p));
    set(ctx, t4, lw(ctx, p + 4));
    set(ctx, t0, ctx->r[t3] + ctx->r[t5]);
    set(ctx, t1, sra(ctx->r[t3], 16) + ctx->r[t6]);
    set(ctx, t2, ctx->r[t4] + ctx->r[t7]);
}

}  // namespace

// a0 = MeshBlock, a1 = output (8 bytes a vertex: x, y, z as the low halves of
// MAC1-MAC3 of LCM x (v + offset) + TR, then the outcode bits), a2 = far
// bound, a3 = offset Vec3. v0 = 0x60f ANDed with every outcode, v1 = the last
// one; a0 and a1 end past the last entries, a3 = 0. A block without vertices
// returns at once with v0 = 0x60f (the loop would otherwise run 2^32 times).
// 14 instructions and 40 a vertex.
void mesh_transform_outcodes(CpuContext* ctx) {
    const u32 offset = ctx->r[a3];
    set(ctx, t5, lw(ctx, offset));
    set(ctx, t6, lw(ctx, offset + 4));
    set(ctx, t7, lw(ctx, offset + 8));
    set(ctx, a3, lw(ctx, ctx->r[a0] + cast::mesh_vertex_count));
    set(ctx, a0, ctx->r[a0] + cast::mesh_vertices);
    set(ctx, v0, cast::outcodes_all);
    if (ctx->r[a3] == 0) {
        charge(ctx, 9);
        return;
    }
    vertex_prepare(ctx);
    charge(ctx, 12);
    for (;;) {
        mtc2(ctx, t0, gte_ir1);
        mtc2(ctx, t1, gte_ir2);
        mtc2(ctx, t2, gte_ir3);
        set(ctx, a0, ctx->r[a0] + 8);
        set(ctx, a3, ctx->r[a3] - 1);
        cop2(ctx, lcm_ir_tr);
        vertex_prepare(ctx);
        mfc2(ctx, t8, gte_mac1);
        mfc2(ctx, t9, gte_mac2);
        mfc2(ctx, t3, gte_mac3);
        const s32 m1 = s32(ctx->r[t8]), m2 = s32(ctx->r[t9]), m3 = s32(ctx->r[t3]);
        const u32 code = (m1 > 0 ? 0x400u : 0) | (m2 > 0 ? 0x200u : 0) | (s32(ctx->r[a2]) < m3 ? 0x8u : 0) |
                         (m1 < 0 ? 0x4u : 0) | (m2 < 0 ? 0x2u : 0) | (m3 < 0 ? 0x1u : 0);
        set(ctx, v1, code);
        const u32 out = ctx->r[a1];
        sw(ctx, out, (ctx->r[t9] << 16) | (ctx->r[t8] & 0xffff));
        sw(ctx, out + 4, ctx->r[t3]);
        set(ctx, a1, out + 8);
        set(ctx, v0, ctx->r[v0] & code);
        sh(ctx, out + 6, code);
        charge(ctx, 40);
        if (ctx->r[a3] == 0) break;
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// a0 = MeshBlock, a1 = its vertices from mesh_transform_outcodes, a2 =
// SegmentCast, a3 = object. Every face the masks let through (and whose
// collision bits 16-17 are not 1) that no outcode bit rejects whole, that the
// z axis pierces inside (a triangle, or a quadrilateral by its second
// triangle) and whose plane lies, facing the start, within the segment: a
// special face (bit 17) reports the object's +22 in 0x800ffa88 when the
// record's +136 is set; any other becomes the record's hit when strictly
// nearer. A block without faces returns at once (the counter would wrap).
void segment_cast_mesh_faces(CpuContext* ctx) {
    const Frame& f = segment_cast_mesh_faces_frame;
    prologue(ctx, f);
    const u32 r = ctx->r[a2];
    ctc2(ctx, zero, gte_llm + 3);
    set(ctx, t0, lw(ctx, r + cast::length));
    ctc2(ctx, t0, gte_llm + 4);
    set(ctx, s0, lw(ctx, cast::required_mask));
    set(ctx, s1, lw(ctx, cast::excluded_mask));
    const u32 block = ctx->r[a0];
    set(ctx, t9, block + cast::mesh_vertices + 8 * lw(ctx, block + cast::mesh_vertex_count));
    set(ctx, a0, ctx->r[t9] + 8 * lw(ctx, block + cast::mesh_normal_count));
    set(ctx, t8, lw(ctx, block + cast::mesh_face_count));
    charge(ctx, 18);
    if (ctx->r[t8] == 0) {
        epilogue(ctx, f);
        charge(ctx, 4);
        return;
    }
    for (;;) {
        const u32 face = ctx->r[a0];
        const u32 c = lw(ctx, face + cast::face_collision);
        const u32 flags = lhu(ctx, face + cast::face_flags);
        set(ctx, t0, c);
        charge(ctx, 9);
        [&] {
            if ((c & ctx->r[s1]) != 0 || (c | ctx->r[s0]) != 0xffffffffu || ((c >> 16) & 3) == 1) return;
            u32 p[4];
            for (u32 k = 0; k < 4; k++) p[k] = ctx->r[a1] + lhu(ctx, face + cast::face_vertices + 2 * k);
            const u32 common = lhu(ctx, p[0] + 6) & lhu(ctx, p[1] + 6) & lhu(ctx, p[2] + 6) & lhu(ctx, p[3] + 6);
            charge(ctx, 19);
            if ((common & cast::outcodes_all) != 0) return;
            // Edges by the outer product: RT's diagonal and IR hold the points.
            set(ctx, t1, lw(ctx, p[0]));
            set(ctx, t2, lw(ctx, p[1]));
            set(ctx, t3, lw(ctx, p[2]));
            ctc2(ctx, t1, gte_rt);
            ctc2(ctx, t2, gte_rt + 2);
            ctc2(ctx, t3, gte_rt + 4);
            set(ctx, t4, lh(ctx, p[0] + 2));
            set(ctx, t5, lh(ctx, p[1] + 2));
            set(ctx, t6, lh(ctx, p[2] + 2));
            mtc2(ctx, t4, gte_ir1);
            mtc2(ctx, t5, gte_ir2);
            mtc2(ctx, t6, gte_ir3);
            cop2(ctx, op_unshifted);
            mfc2(ctx, t4, gte_mac1);
            mfc2(ctx, t5, gte_mac2);
            mfc2(ctx, t6, gte_mac3);
            charge(ctx, 18);
            if (s32(ctx->r[t4]) >= 0) {
                charge(ctx, 3);
                if (s32(ctx->r[t5] | ctx->r[t6]) < 0) return;
            } else {
                charge(ctx, 4);
                if ((flags & cast::face_triangle) != 0) return;
                set(ctx, t1, lw(ctx, p[3]));
                ctc2(ctx, t1, gte_rt);
                set(ctx, t4, lh(ctx, p[3] + 2));
                set(ctx, t5, lh(ctx, p[1] + 2));
                set(ctx, t6, lh(ctx, p[2] + 2));
                mtc2(ctx, t4, gte_ir1);
                mtc2(ctx, t5, gte_ir2);
                mtc2(ctx, t6, gte_ir3);
                cop2(ctx, op_unshifted);
                mfc2(ctx, t5, gte_mac2);
                mfc2(ctx, t6, gte_mac3);
                set(ctx, t5, 0 - ctx->r[t5]);
                set(ctx, t6, 0 - ctx->r[t6]);
                charge(ctx, 15);
                if (s32(ctx->r[t5] | ctx->r[t6]) < 0) return;
            }
            // The plane: the normal turned into the segment frame, then p0 . n'
            // and length x nz'.
            const u32 normal = ctx->r[t9] + (c & 0xffff);
            lwc2(ctx, gte_vxy0, normal);
            lwc2(ctx, gte_vz0, normal + 4);
            cop2(ctx, lcm_v0);
            set(ctx, t1, lw(ctx, p[0]));
            set(ctx, t2, lhu(ctx, p[0] + 4));
            ctc2(ctx, t1, gte_llm);
            ctc2(ctx, t2, gte_llm + 1);
            mfc2(ctx, t7, gte_ir3);
            cop2(ctx, l_ir_unshifted);
            mfc2(ctx, t4, gte_mac1);
            mfc2(ctx, t6, gte_mac3);
            charge(ctx, 14);
            const u32 d = ctx->r[t4], m = ctx->r[t6];
            if (s32(d) > 0) return;
            div(ctx, d, ctx->r[t7]);
            set(ctx, t5, ctx->lo);
            charge(ctx, 5);
            if (s32(d) < s32(m)) return;
            if ((c & 0x20000) != 0) {
                set(ctx, t1, lhu(ctx, ctx->r[a3] + cast::part_index));
                const bool report = lbu(ctx, r + cast::report_special) != 0;
                charge(ctx, 6);
                if (report) {
                    sw(ctx, cast::special_report, ctx->r[t1]);
                    charge(ctx, 1);
                }
                return;
            }
            const u32 t = ctx->r[t5];
            charge(ctx, 5);
            if (s32(lw(ctx, r + cast::nearest) - t) <= 0) return;
            sw(ctx, r + cast::hit_object, ctx->r[a3]);
            sw(ctx, r + cast::nearest, t);
            sw(ctx, r + cast::hit_face, face);
            sw(ctx, r + cast::hit_depth, m);
            set(ctx, t1, lw(ctx, r + cast::start));
            set(ctx, t2, lw(ctx, r + cast::start + 4));
            set(ctx, t3, lw(ctx, r + cast::start + 8));
            mtc2(ctx, t1, gte_mac1);
            mtc2(ctx, t2, gte_mac2);
            mtc2(ctx, t3, gte_mac3);
            set(ctx, t1, lw(ctx, r + cast::direction));
            set(ctx, t2, sra(ctx->r[t1], 16));
            set(ctx, t3, lw(ctx, r + cast::direction + 4));
            mtc2(ctx, t1, gte_ir1);
            mtc2(ctx, t2, gte_ir2);
            mtc2(ctx, t3, gte_ir3);
            mtc2(ctx, t5, gte_ir0);
            cop2(ctx, gpl_unshifted);
            swc2(ctx, gte_mac1, r + cast::hit_point);
            swc2(ctx, gte_mac2, r + cast::hit_point + 4);
            swc2(ctx, gte_mac3, r + cast::hit_point + 8);
            sw(ctx, cast::hit_normal_entry, normal);
            sw(ctx, cast::hit_face_word, face);
            charge(ctx, 26);
        }();
        set(ctx, v0, lhu(ctx, face + cast::face_size));
        set(ctx, a0, face + ctx->r[v0]);
        set(ctx, t8, ctx->r[t8] - 1);
        charge(ctx, 5);
        if (ctx->r[t8] == 0) break;
        loop_edge(ctx);
    }
    epilogue(ctx, f);
    charge(ctx, 4);
}
