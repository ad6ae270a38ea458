#include "game/mesh/mesh_grid_leaves.h"

#include "game/math/gte_commands.h"
#include "game/mesh/mesh_words.h"

using namespace kit;

namespace {

constexpr u32 weight_one = 4096;
constexpr u32 weight_near_one = 3840;  // a weight this large is taken as 4096
constexpr u32 outcode_offset = 0x00f00200;
constexpr u32 outcode_keep = 0xbfffbfff;
constexpr u32 texture_mvmva = 0x004a6412;  // light matrix x V0, sf and lm set
constexpr u32 colour_mvmva = 0x004c6412;   // light colour matrix x V0, sf and lm set

u32 byte_of(u32 word, u32 k) { return (word >> (8 * k)) & 0xff; }

// The grid loop at 0x8008256c, which has no entry of its own: both halves
// jump to it. From the first cell a1, t6 + 1 rows of points (t7 + 1 a row,
// rows shortening as the third weight t3 grows by a3), each projected by
// RTPS of its weights, its screen word with the outcode bits at +0, its
// texture word at +8 and, when s6 < 0, its colour word at +12.
void grid_fill(CpuContext* ctx) {
    set(ctx, t3, 0);
    charge(ctx, 1);
    for (;;) {
        set(ctx, a0, ctx->r[a1]);
        charge(ctx, 4);
        if (s32(ctx->r[t3] - weight_near_one) >= 0) {
            set(ctx, t3, weight_one);
            charge(ctx, 1);
        }
        set(ctx, t1, weight_one - ctx->r[t3]);
        set(ctx, t2, 0);
        mtc2(ctx, t1, gte_vxy0);
        mtc2(ctx, t3, gte_vz0);
        set(ctx, a1, ctx->r[a1] - ctx->r[t4]);
        set(ctx, t7, ctx->r[t6]);
        charge(ctx, 6);
        for (;;) {
            cop2(ctx, gtecmd::rtps);
            set(ctx, a1, ctx->r[a1] + ctx->r[t4]);
            set(ctx, t1, ctx->r[t1] - ctx->r[a3]);
            set(ctx, t2, ctx->r[t2] + ctx->r[a3]);
            set(ctx, t0, ctx->r[t1] | (ctx->r[t2] << 16));
            charge(ctx, 9);
            if (s32(ctx->r[t2] - weight_near_one) >= 0) {
                set(ctx, t0, 0x10000000);
                charge(ctx, 1);
            }
            mfc2(ctx, s0, gte_sxy2);
            cfc2(ctx, t8, gte_flag);
            cop2(ctx, texture_mvmva);
            const u32 word = ctx->r[s0];
            set(ctx, t9, ~((word - ctx->r[s4]) | ctx->r[s5]));
            set(ctx, s0, ((word & ctx->r[s5]) | ctx->r[t9]) & 0x7fffffff);
            cop2(ctx, gtecmd::gpf);
            set(ctx, t8, ctx->r[t8] & 0x80000000);
            set(ctx, s0, ctx->r[s0] | ctx->r[t8]);
            store_word(ctx, s0, ctx->r[a1]);
            mfc2(ctx, t9, gte_rgb2);
            store_word(ctx, t9, ctx->r[a1] + mesh::cell_texture);
            charge(ctx, 17);
            if (s32(ctx->r[s6]) < 0) {
                cop2(ctx, colour_mvmva);
                cop2(ctx, gtecmd::gpf);
                swc2(ctx, gte_rgb2, ctx->r[a1] + mesh::cell_colour);
                charge(ctx, 3);
            }
            mtc2(ctx, t0, gte_vxy0);
            const u32 left = ctx->r[t7];
            set(ctx, t7, left - 1);
            charge(ctx, 3);
            if (left == 0) break;
            loop_edge(ctx);
        }
        set(ctx, t3, ctx->r[t3] + ctx->r[a3]);
        set(ctx, a1, ctx->r[t5] + ctx->r[a0]);
        const u32 rows = ctx->r[t6];
        set(ctx, t6, rows - 1);
        charge(ctx, 4);
        if (rows == 0) break;
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// The two halves' shared start: the texture and colour matrices when s6 asks
// for them (t3 = t0 + t9 in each call's delay slot), then the vertex matrix of
// the three vertex offsets.
void half_matrices(CpuContext* ctx, u32 ra_uv, u32 ra_colour, Reg va, Reg vb, Reg vc, u32 ra_vertex) {
    set(ctx, s7, ctx->r[ra]);
    set(ctx, t1, ctx->r[s6] << 1);
    set(ctx, t3, ctx->r[t0] + ctx->r[t9]);
    charge(ctx, 4);
    BLTZAL(ctx->r[t1], mesh_uv_matrix_load, ra_uv);
    set(ctx, t3, ctx->r[t0] + ctx->r[t9]);
    charge(ctx, 2);
    BLTZAL(ctx->r[s6], mesh_colour_matrix_load, ra_colour);
    const u32 table = ctx->r[v1];
    set(ctx, t2, table + ctx->r[va]);
    set(ctx, t4, table + ctx->r[vb]);
    set(ctx, t6, table + ctx->r[vc]);
    charge(ctx, 4);
    CALL(mesh_vertex_matrix_load, ra_vertex);
}

// One edge of `edges` for the edge routines: t8, t9 = its end words, t6 = the
// cell step, then the push.
void edge(CpuContext* ctx, Reg from, Reg to, u32 step, u32 blocks, u32 ret) {
    set(ctx, t8, ctx->r[from]);
    set(ctx, t9, ctx->r[to]);
    set(ctx, t6, step);
    charge(ctx, blocks);
    ::kit::call(ctx, mesh_edge_push_addr, mesh_edge_push, ret);
}

// The last edge is reached by a jump with ra = s7, the edge routine's caller.
void last_edge(CpuContext* ctx, Reg from, Reg to) {
    set(ctx, t8, ctx->r[from]);
    set(ctx, t9, ctx->r[to]);
    set(ctx, ra, ctx->r[s7]);
    set(ctx, t6, u32(-128));
    charge(ctx, 5);
    loop_edge(ctx);
    mesh_edge_push(ctx);
}

void edges_start(CpuContext* ctx) {
    set(ctx, s7, ctx->r[ra]);
    set(ctx, a0, mesh::scratch);
    set(ctx, s6, mesh::grid_outcodes);
}

}  // namespace

// t0 = save-slot base, t9 = size measure (> 2048), v0 = the packet: saves
// a0-a3, v0, s7, t6, t8, s6, s5, s4 at +4 of cells 1-11, RGBC = the packet's
// command byte with bit 3 set, a2 = n (2-7 from the size's leading zeros),
// LO = 4096 / n, HI = 4096 mod n, s4 and s5 the outcode constants.
void mesh_grid_setup(CpuContext* ctx) {
    const u32 base = ctx->r[t0];
    const Reg saved[11] = {a0, a1, a2, a3, v0, s7, t6, t8, s6, s5, s4};
    for (u32 k = 0; k < 11; k++) store_word(ctx, saved[k], base + 0x14 + 16 * k);
    set(ctx, t9, ctx->r[t9] >> 11);
    mtc2(ctx, t9, gte_lzcs);
    set(ctx, t0, lw(ctx, ctx->r[v0] + 4));
    set(ctx, t1, 0x08000000);
    set(ctx, t0, (ctx->r[t0] & 0xf7000000) | ctx->r[t1]);
    mtc2(ctx, t0, gte_rgbc);
    mfc2(ctx, t9, gte_lzcr);
    const bool small_count = ctx->r[t9] < 20;
    set(ctx, t9, ctx->r[t9] >> 1);
    set(ctx, a2, 17 - ctx->r[t9]);
    set(ctx, t1, weight_one);
    charge(ctx, 26);
    if (small_count) {
        set(ctx, a2, 7);
        charge(ctx, 1);
    }
    divu(ctx, ctx->r[t1], ctx->r[a2]);
    set(ctx, s4, outcode_offset);
    set(ctx, s5, outcode_keep);
    charge(ctx, 6);
}

// Light matrix = 16 x (u, v) of the texture words at +12 of the records t9,
// t9 + t0 (= t3) and t9 + 2 t0; row 3 zero. t1-t3 = the three words.
void mesh_uv_matrix_load(CpuContext* ctx) {
    const u32 second = ctx->r[t3];
    load_word(ctx, t1, ctx->r[t9] + 12);
    load_word(ctx, t2, second + 12);
    load_word(ctx, t3, ctx->r[t0] + second + 12);
    const u32 w0 = ctx->r[t1], w1 = ctx->r[t2], w2 = ctx->r[t3];
    gte_ctc2(ctx, gte_llm + 0, byte_of(w0, 0) << 4 | byte_of(w1, 0) << 20);
    gte_ctc2(ctx, gte_llm + 1, byte_of(w2, 0) << 4 | byte_of(w0, 1) << 20);
    set(ctx, t5, byte_of(w2, 1) << 20);
    set(ctx, t4, byte_of(w1, 1) << 4 | ctx->r[t5]);
    ctc2(ctx, t4, gte_llm + 2);
    gte_ctc2(ctx, gte_llm + 3, 0);
    gte_ctc2(ctx, gte_llm + 4, 0);
    charge(ctx, 26);
}

// Light colour matrix = 16 x (R, G, B) of the colour words at +4 of the
// three records, one row per channel. t1-t3 = the three words.
void mesh_colour_matrix_load(CpuContext* ctx) {
    const u32 second = ctx->r[t3];
    load_word(ctx, t1, ctx->r[t9] + 4);
    load_word(ctx, t2, second + 4);
    load_word(ctx, t3, ctx->r[t0] + second + 4);
    const u32 w0 = ctx->r[t1], w1 = ctx->r[t2], w2 = ctx->r[t3];
    gte_ctc2(ctx, gte_lcm + 0, byte_of(w0, 0) << 4 | byte_of(w1, 0) << 20);
    gte_ctc2(ctx, gte_lcm + 1, byte_of(w2, 0) << 4 | byte_of(w0, 1) << 20);
    gte_ctc2(ctx, gte_lcm + 2, byte_of(w1, 1) << 4 | byte_of(w2, 1) << 20);
    set(ctx, t5, byte_of(w1, 2) << 20);
    gte_ctc2(ctx, gte_lcm + 3, byte_of(w0, 2) << 4 | ctx->r[t5]);
    set(ctx, t4, byte_of(w2, 2) << 4);
    ctc2(ctx, t4, gte_lcm + 4);
    charge(ctx, 34);
}

// Rotation matrix columns = the view-space positions of the vertices at t2,
// t4 and t6 (x and y at +8000, z the low half of the clip word at +4).
void mesh_vertex_matrix_load(CpuContext* ctx) {
    const u32 a = ctx->r[t2], b = ctx->r[t4], c = ctx->r[t6];
    set(ctx, t1, lw(ctx, a + mesh::vertex_view));
    set(ctx, t2, lhu(ctx, a + mesh::vertex_clip));
    set(ctx, t3, lw(ctx, b + mesh::vertex_view));
    set(ctx, t4, lhu(ctx, b + mesh::vertex_clip));
    set(ctx, t5, lw(ctx, c + mesh::vertex_view));
    set(ctx, t6, lhu(ctx, c + mesh::vertex_clip));
    set(ctx, t8, ctx->r[t3] << 16);
    set(ctx, t7, ctx->r[t8] | (ctx->r[t1] & 0xffff));
    ctc2(ctx, t7, gte_rt + 0);
    set(ctx, t7, (ctx->r[t1] & 0xffff0000) | (ctx->r[t5] & 0xffff));
    ctc2(ctx, t7, gte_rt + 1);
    set(ctx, t8, ctx->r[t5] & 0xffff0000);
    set(ctx, t7, ctx->r[t8] | (ctx->r[t3] >> 16));
    ctc2(ctx, t7, gte_rt + 2);
    set(ctx, t8, ctx->r[t4] << 16);
    set(ctx, t7, ctx->r[t8] | ctx->r[t2]);
    ctc2(ctx, t7, gte_rt + 3);
    ctc2(ctx, t6, gte_rt + 4);
    charge(ctx, 25);
}

// Fills the cells with r + c <= n from cell (0, 0), over vertices 0, 1, 2.
void mesh_grid_first_half(CpuContext* ctx) {
    half_matrices(ctx, 0x80082648, 0x80082650, s0, s1, s2, NAMED_CALL(mesh_vertex_matrix_load, 0x80082660));
    set(ctx, t4, mesh::grid_cell);
    set(ctx, t5, mesh::grid_row);
    set(ctx, t6, ctx->r[a2]);
    set(ctx, a3, ctx->lo);
    set(ctx, a1, mesh::scratch);
    set(ctx, ra, ctx->r[s7]);
    charge(ctx, 7);
    loop_edge(ctx);
    grid_fill(ctx);
}

// Fills the cells with r + c > n from cell (n, n), over vertices 3, 2, 1,
// right after the first half (a1, a2, a3 and LO as it left them).
void mesh_grid_second_half(CpuContext* ctx) {
    half_matrices(ctx, 0x8008268c, 0x80082694, s3, s2, s1, NAMED_CALL(mesh_vertex_matrix_load, 0x800826a4));
    set(ctx, t4, u32(-s32(mesh::grid_cell)));
    set(ctx, t5, u32(-s32(mesh::grid_row)));
    set(ctx, t6, ctx->r[a2] - 1);
    set(ctx, t0, (ctx->r[a2] << 4) - mesh::grid_row);
    set(ctx, a1, ctx->r[a1] + ctx->r[t0]);
    set(ctx, ra, ctx->r[s7]);
    charge(ctx, 8);
    loop_edge(ctx);
    grid_fill(ctx);
}

// Moves the n - 1 cells strictly between the edge's corners (a0 the start,
// t6 the step) by one pixel in x and y, away from the inside of a polygon
// whose winding is positive; a0 ends on the far corner.
void mesh_edge_push(CpuContext* ctx) {
    const u32 d = ctx->r[t9] - ctx->r[t8];
    set(ctx, t9, ((d << 4) & 0x20000) - ((d >> 28) & 2) - 0xffff);
    set(ctx, a0, ctx->r[a0] + ctx->r[t6]);
    set(ctx, t8, ctx->r[a2] - 1);
    charge(ctx, 10);
    for (;;) {
        set(ctx, t7, lw(ctx, ctx->r[a0]));
        set(ctx, t8, ctx->r[t8] - 1);
        set(ctx, t7, ctx->r[t7] + ctx->r[t9]);
        sw(ctx, ctx->r[a0], ctx->r[t7]);
        set(ctx, a0, ctx->r[a0] + ctx->r[t6]);
        charge(ctx, 6);
        if (ctx->r[t8] == 0) break;
        loop_edge(ctx);
    }
    charge(ctx, 2);
}

// t0-t2 = the packet's screen words of vertices 0-2: row 0, the diagonal,
// column 0. s6 = the outcode mask.
void mesh_grid_edges_triangle(CpuContext* ctx) {
    edges_start(ctx);
    edge(ctx, t0, t1, mesh::grid_cell, 8, NAMED_CALL(mesh_edge_push, 0x8008272c));
    edge(ctx, t1, t2, mesh::grid_row - mesh::grid_cell, 4, NAMED_CALL(mesh_edge_push, 0x8008273c));
    last_edge(ctx, t2, t0);
}

// t0-t3 = the packet's screen words of vertices 0-3: row 0, column n, row n,
// column 0.
void mesh_grid_edges_quad(CpuContext* ctx) {
    edges_start(ctx);
    edge(ctx, t0, t1, mesh::grid_cell, 8, NAMED_CALL(mesh_edge_push, 0x80082770));
    edge(ctx, t1, t3, mesh::grid_row, 4, NAMED_CALL(mesh_edge_push, 0x80082780));
    edge(ctx, t3, t2, u32(-s32(mesh::grid_cell)), 4, NAMED_CALL(mesh_edge_push, 0x80082790));
    last_edge(ctx, t2, t0);
}
