#include "game/mesh/mesh_split.h"

#include "game/mesh/mesh_edge_cut.h"
#include "game/mesh/mesh_words.h"
#include "game/world/world_words.h"

using namespace kit;

namespace {

constexpr u32 cut_flag = 0x00800000;   // outcode O7 in the clip word
constexpr u32 record_bytes = 36;       // the fields a record holds
constexpr u32 none = 4;                // no corner

struct Cut {
    u32 addr;
    NativeFn fn;
    u32 ret;
};

// One way of splitting: the corner marked kept and the uncut triangle appended first (when any), the two edge cuts,
// and the kept vertices of the cut record: K1 and K2 of a four-vertex record
// (K1, K2, N1, N2) or K of a three-vertex one (K, N1, N2, N2).
struct Split {
    u32 corner;
    u32 copy[3];
    u32 copy_ret;
    Cut first, second;
    bool four;
    u32 k1, k2;
};

#define EDGE(name, ret) Cut{name##_addr, name, ret}

// clang-format off
const Split split_t2 = {none, {}, 0, EDGE(mesh_edge_cut_20, NAMED_CALL(mesh_edge_cut_20, 0x800837e8)),
                  EDGE(mesh_edge_cut_12, NAMED_CALL(mesh_edge_cut_12, 0x800837f8)), true, 0, 1};
const Split split_t1 = {none, {}, 0, EDGE(mesh_edge_cut_12, NAMED_CALL(mesh_edge_cut_12, 0x80083818)),
                  EDGE(mesh_edge_cut_01, NAMED_CALL(mesh_edge_cut_01, 0x80083828)), true, 2, 0};
const Split split_t0 = {none, {}, 0, EDGE(mesh_edge_cut_01, NAMED_CALL(mesh_edge_cut_01, 0x80083850)),
                  EDGE(mesh_edge_cut_20, NAMED_CALL(mesh_edge_cut_20, 0x80083860)), true, 1, 2};
const Split split_t02 = {none, {}, 0, EDGE(mesh_edge_cut_12, NAMED_CALL(mesh_edge_cut_12, 0x80083878)),
                   EDGE(mesh_edge_cut_01, NAMED_CALL(mesh_edge_cut_01, 0x80083884)), false, 1, 0};
const Split split_t01 = {none, {}, 0, EDGE(mesh_edge_cut_20, NAMED_CALL(mesh_edge_cut_20, 0x80083894)),
                   EDGE(mesh_edge_cut_12, NAMED_CALL(mesh_edge_cut_12, 0x800838a0)), false, 2, 0};
const Split split_t12 = {none, {}, 0, EDGE(mesh_edge_cut_01, NAMED_CALL(mesh_edge_cut_01, 0x80083a9c)),
                   EDGE(mesh_edge_cut_20, NAMED_CALL(mesh_edge_cut_20, 0x80083aa8)), false, 0, 0};
const Split split_q3 = {0, {2, 0, 1}, NAMED_CALL(mesh_triangle_copy, 0x800838e4),
                  EDGE(mesh_edge_cut_32, NAMED_CALL(mesh_edge_cut_32, 0x8008391c)),
                  EDGE(mesh_edge_cut_13, NAMED_CALL(mesh_edge_cut_13, 0x8008392c)), true, 2, 1};
const Split split_q2 = {1, {0, 1, 3}, NAMED_CALL(mesh_triangle_copy, 0x80083964),
                  EDGE(mesh_edge_cut_20, NAMED_CALL(mesh_edge_cut_20, 0x8008399c)),
                  EDGE(mesh_edge_cut_32, NAMED_CALL(mesh_edge_cut_32, 0x800839ac)), true, 0, 3};
const Split split_q23 = {none, {}, 0, EDGE(mesh_edge_cut_20, NAMED_CALL(mesh_edge_cut_20, 0x800839c4)),
                   EDGE(mesh_edge_cut_13, NAMED_CALL(mesh_edge_cut_13, 0x800839d4)), true, 0, 1};
const Split split_q1 = {2, {3, 2, 0}, NAMED_CALL(mesh_triangle_copy, 0x80083a14),
                  EDGE(mesh_edge_cut_13, NAMED_CALL(mesh_edge_cut_13, 0x80083a4c)),
                  EDGE(mesh_edge_cut_01, NAMED_CALL(mesh_edge_cut_01, 0x80083a5c)), true, 3, 0};
const Split split_q13 = {none, {}, 0, EDGE(mesh_edge_cut_32, NAMED_CALL(mesh_edge_cut_32, 0x80083a74)),
                   EDGE(mesh_edge_cut_01, NAMED_CALL(mesh_edge_cut_01, 0x80083a84)), true, 2, 0};
const Split split_q0 = {3, {1, 3, 2}, NAMED_CALL(mesh_triangle_copy, 0x80083ae0),
                  EDGE(mesh_edge_cut_01, NAMED_CALL(mesh_edge_cut_01, 0x80083b18)),
                  EDGE(mesh_edge_cut_20, NAMED_CALL(mesh_edge_cut_20, 0x80083b28)), true, 1, 2};
const Split split_q02 = {none, {}, 0, EDGE(mesh_edge_cut_01, NAMED_CALL(mesh_edge_cut_01, 0x80083b48)),
                   EDGE(mesh_edge_cut_32, NAMED_CALL(mesh_edge_cut_32, 0x80083b58)), true, 1, 3};
const Split split_q023 = {none, {}, 0, EDGE(mesh_edge_cut_13, NAMED_CALL(mesh_edge_cut_13, 0x80083b70)),
                    EDGE(mesh_edge_cut_01, NAMED_CALL(mesh_edge_cut_01, 0x80083b7c)), false, 1, 0};
const Split split_q01 = {none, {}, 0, EDGE(mesh_edge_cut_13, NAMED_CALL(mesh_edge_cut_13, 0x80083b9c)),
                   EDGE(mesh_edge_cut_20, NAMED_CALL(mesh_edge_cut_20, 0x80083bac)), true, 3, 2};
const Split split_q013 = {none, {}, 0, EDGE(mesh_edge_cut_20, NAMED_CALL(mesh_edge_cut_20, 0x80083bc4)),
                    EDGE(mesh_edge_cut_32, NAMED_CALL(mesh_edge_cut_32, 0x80083bd0)), false, 2, 0};
const Split split_q012 = {none, {}, 0, EDGE(mesh_edge_cut_32, NAMED_CALL(mesh_edge_cut_32, 0x80083be0)),
                    EDGE(mesh_edge_cut_13, NAMED_CALL(mesh_edge_cut_13, 0x80083bec)), false, 3, 0};
// clang-format on

#undef EDGE

constexpr Reg offsets[4] = {s0, s1, s2, s3};
constexpr u32 pair_at[4] = {mesh::poly_tex0, mesh::poly_tex1, mesh::poly_tex2, mesh::poly_tex3};

// The case of the cut flags in t4-t7, tested in the routine's order (a
// vertex a case does not need is not tested), each test charged: two
// instructions, the quad selection's first three.
const Split& select(CpuContext* ctx) {
    const bool c0 = ctx->r[t4] != 0, c1 = ctx->r[t5] != 0, c2 = ctx->r[t6] != 0;
    if (ctx->r[t9] != 0) {
        charge(ctx, c0 == c1 ? 4 : 6);  // T01 and T2 take two tests, the others three
        if (c0) return c1 ? split_t01 : c2 ? split_t02 : split_t0;
        if (c1) return c2 ? split_t12 : split_t1;
        return split_t2;
    }
    set(ctx, t7, ctx->r[t3] & ctx->r[t7]);
    const bool c3 = ctx->r[t7] != 0;
    // Q012, Q0, T12 and Q3 leave vertex 3 untested: three tests, the rest four.
    u32 tests;
    const Split* s;
    if (c0) {
        if (c1) tests = c2 ? 3 : 4, s = c2 ? &split_q012 : c3 ? &split_q013 : &split_q01;
        else if (c2) tests = 4, s = c3 ? &split_q023 : &split_q02;
        else tests = 3, s = &split_q0;
    } else if (c1) {
        tests = c2 ? 3 : 4, s = c2 ? &split_t12 : c3 ? &split_q13 : &split_q1;
    } else if (c2) {
        tests = 4, s = c3 ? &split_q23 : &split_q2;
    } else {
        tests = 3, s = &split_q3;
    }
    charge(ctx, 3 + 2 * (tests - 1));
    return *s;
}

inline void cut(CpuContext* ctx, const Cut& c) { ::kit::call(ctx, c.addr, c.fn, c.ret); }

// Room for what the split writes: its records inside the buffer, its two new
// vertices inside the vertex table.
bool room_for(CpuContext* ctx, const Split& s) {
    const u32 records = s.corner == none ? 1 : 2, length = ctx->r[t8] >> 16;
    const u64 last_end = u64(ctx->r[a2]) + u64(records - 1) * length + record_bytes;
    if (ctx->r[a2] < mesh::deferred_buffer || last_end > mesh::deferred_end) return false;
    const u32 first_slot = ctx->r[s6] - ctx->r[v1];
    return first_slot <= mesh::last_vertex_slot - 8 && first_slot % 8 == 0;
}

}  // namespace

namespace mesh {

void split_polygon(CpuContext* ctx) {
    set(ctx, s6, lw(ctx, work_new_vertex));
    set(ctx, a2, lw(ctx, work_deferred_write));
    set(ctx, t7, cut_flag);
    set(ctx, t4, ctx->r[t0] & cut_flag);
    set(ctx, t5, ctx->r[t1] & cut_flag);
    set(ctx, t6, ctx->r[t2] & cut_flag);
    set(ctx, t9, ctx->r[t8] & flag_triangle);
    charge(ctx, 9);
    const Split& s = select(ctx);
    if (!room_for(ctx, s)) return;

    const u32 length = ctx->r[t8] >> 16;
    if (s.corner != none) {
        // The corner opposite the cut one counts as kept from now on; the
        // uncut triangle goes first.
        set(ctx, t0, ctx->r[v1] + ctx->r[offsets[s.corner]]);
        const u32 clip_high = ctx->r[t0] + vertex_clip + 2;
        sh(ctx, clip_high, (lhu(ctx, clip_high) & 0x7f7f) | 0x8000);
        charge(ctx, 8);
        ::kit::call(ctx, mesh_triangle_copy_addr, mesh_triangle_copy, s.copy_ret);
        const u32 rec = ctx->r[a2];
        for (u32 i = 0; i < 4; i++) sh(ctx, rec + poly_vertices01 + 2 * i, ctx->r[offsets[s.copy[i < 3 ? i : 2]]]);
        const Reg pairs[3] = {t1, t2, t3};
        for (u32 i = 0; i < 3; i++) set(ctx, pairs[i], lhu(ctx, ctx->r[a0] + pair_at[s.copy[i]]));
        for (u32 i = 0; i < 3; i++) sh(ctx, rec + poly_tex0 + 4 * i, ctx->r[pairs[i]]);
        set(ctx, a2, rec + length);
        charge(ctx, 14);
    } else {
        charge(ctx, 2);
    }
    cut(ctx, s.first);
    const u32 rec = ctx->r[a2];
    if (s.four) {
        set(ctx, t7, ctx->r[t7] >> 16);
        sh(ctx, rec + poly_tex0, ctx->r[t7]);
        charge(ctx, 4);
        cut(ctx, s.second);
        sh(ctx, rec + poly_tex1, ctx->r[t7]);
        set(ctx, t0, ctx->r[offsets[s.k1]]);
        set(ctx, t1, ctx->r[offsets[s.k2]]);
        charge(ctx, 4);
    } else {
        sh(ctx, rec + poly_tex0, ctx->r[t7]);
        charge(ctx, 3);
        cut(ctx, s.second);
        set(ctx, t0, ctx->r[offsets[s.k1]]);
        charge(ctx, 2);
    }

    // The tail: vertex offsets, the new vertices' texture pairs from the
    // colour FIFO, flags and attribute words from the polygon's record.
    set(ctx, t9, lw(ctx, world::vertex_work_pointer));
    sh(ctx, rec + poly_vertices01, ctx->r[t0]);
    if (s.four) sh(ctx, rec + poly_vertices01 + 2, ctx->r[t1]);
    set(ctx, t9, ctx->r[s6] - ctx->r[t9] - 16);
    sh(ctx, rec + (s.four ? poly_vertices23 : poly_vertices01 + 2), ctx->r[t9]);
    set(ctx, t9, ctx->r[t9] + 8);
    if (!s.four) sh(ctx, rec + poly_vertices23, ctx->r[t9]);
    sh(ctx, rec + poly_vertices23 + 2, ctx->r[t9]);
    mfc2(ctx, t1, gte_rgb0);
    mfc2(ctx, t2, gte_rgb2);
    sh(ctx, rec + (s.four ? poly_tex2 : poly_tex1), ctx->r[t1]);
    sh(ctx, rec + (s.four ? poly_tex3 : poly_tex2), ctx->r[t2]);
    const u32 src = ctx->r[a0];
    load_word(ctx, t0, src);
    load_word(ctx, t1, src + poly_colour);
    load_word(ctx, t2, src + poly_light);
    set(ctx, t3, lh(ctx, src + poly_tex0 + 2));
    set(ctx, t4, lh(ctx, src + poly_tex1 + 2));
    load_word(ctx, t5, src + poly_window);
    if (s.four) {
        set(ctx, t9, u32(-17));
        set(ctx, t0, ctx->r[t0] & ctx->r[t9]);
    } else {
        set(ctx, t0, ctx->r[t0] | flag_triangle);
    }
    store_word(ctx, t0, rec);
    store_word(ctx, t1, rec + poly_colour);
    store_word(ctx, t2, rec + poly_light);
    sh(ctx, rec + poly_tex0 + 2, ctx->r[t3]);
    sh(ctx, rec + poly_tex1 + 2, ctx->r[t4]);
    store_word(ctx, t5, rec + poly_window);
    charge(ctx, 28);

    // The closing block.
    set(ctx, t9, lw(ctx, work_deferred_count) + 1);
    sw(ctx, work_deferred_count, ctx->r[t9]);
    set(ctx, t0, ctx->r[t8] >> 16);
    set(ctx, a2, ctx->r[a2] + ctx->r[t0]);
    sw(ctx, work_new_vertex, ctx->r[s6]);
    sw(ctx, work_deferred_write, ctx->r[a2]);
    charge(ctx, 10);
}

}  // namespace mesh
