#include "game/mesh/mesh_grid_draw.h"

#include "game/mesh/mesh_draw.h"
#include "game/mesh/mesh_grid_leaves.h"
#include "game/mesh/mesh_words.h"
#include "runtime/log.h"

using namespace kit;

namespace {

// The four packet kinds of a grid. Gouraud kinds carry a colour word per
// vertex, textured kinds a texture word; the flat and textured kinds one
// command word.
enum Kind : u32 { flat, gouraud, textured, gouraud_textured };

constexpr bool coloured(Kind k) { return k == gouraud || k == gouraud_textured; }
constexpr bool mapped(Kind k) { return k == textured || k == gouraud_textured; }

// Bytes of a strip quad and of a row-end triangle.
constexpr u32 quad_size[4] = {24, 36, 40, 52};
constexpr u32 second_half_at[4] = {16, 20, 24, 28};  // the new pair's first word
constexpr u32 triangle_size[4] = {20, 28, 32, 40};
// Block lengths: the strip quad's body after its space test and its kept
// tail; the row-end triangle and its kept tail.
constexpr u32 strip_body[4] = {9, 12, 15, 18};
constexpr u32 strip_kept[4] = {7, 9, 9, 11};
constexpr u32 triangle_body[4] = {8, 11, 13, 16};
constexpr u32 triangle_kept[4] = {6, 7, 7, 8};
// The drivers' row set-up and the block that calls the strip, per shape.
constexpr u32 row_setup[2][4] = {{7, 11, 11, 15}, {6, 8, 10, 12}};
constexpr u32 strip_call_block[2][4] = {{7, 7, 9, 9}, {5, 7, 7, 9}};
// The grid leaves' source selection (bit 31 colours, bit 30 texture words),
// the packet's stride between vertices and the second half's first record.
constexpr u32 leaf_mode[4] = {0, 0x80000000, 0x40000000, 0xc0000000};
constexpr u32 vertex_stride[4] = {4, 8, 8, 12};
constexpr u32 second_half_start[4] = {0, 24, 24, 36};

constexpr u32 quad_bit = 0x08000000;
constexpr u32 texture_of_clut = 14;        // the packet's clut halfword
constexpr u32 texture_of_page[4] = {0, 0, 22, 26};

// The return addresses of one driver's calls. A triangle grid calls its
// strip by BGEZAL, which has no JAL for the start-up's site check to find, so
// that address is written as a plain number.
struct Sites {
    u32 setup, first_half, second_half, edges, strip;
};

constexpr u32 strip_entry[4] = {mesh_strip_flat_addr, mesh_strip_gouraud_addr, mesh_strip_textured_addr,
                                mesh_strip_gouraud_textured_addr};

// The current pair's words from its cells: upper at a0, lower at a0 + 128.
template <Kind K>
inline void pair_load(CpuContext* ctx, u32 upper) {
    load_word(ctx, t1, upper);
    load_word(ctx, t4, upper + mesh::grid_row);
    if constexpr (coloured(K)) {
        load_word(ctx, t0, upper + mesh::cell_colour);
        load_word(ctx, t3, upper + mesh::grid_row + mesh::cell_colour);
    }
    if constexpr (mapped(K)) {
        load_half(ctx, t2, upper + mesh::cell_texture, false);
        load_half(ctx, t5, upper + mesh::grid_row + mesh::cell_texture, false);
    }
}

// The current pair's words as a packet's first two vertices from word 1 on
// (gouraud kinds) or word 2 on (after the command word).
template <Kind K>
inline void pair_store(CpuContext* ctx, u32 p) {
    if constexpr (K == flat) {
        store_word(ctx, t1, p + 8);
        store_word(ctx, t4, p + 12);
    } else if constexpr (K == gouraud) {
        store_word(ctx, t1, p + 8);
        store_word(ctx, t3, p + 12);
        store_word(ctx, t4, p + 16);
    } else if constexpr (K == textured) {
        store_word(ctx, t1, p + 8);
        store_word(ctx, t2, p + 12);
        store_word(ctx, t4, p + 16);
        store_word(ctx, t5, p + 20);
    } else {
        store_word(ctx, t1, p + 8);
        store_word(ctx, t2, p + 12);
        store_word(ctx, t3, p + 16);
        store_word(ctx, t4, p + 20);
        store_word(ctx, t5, p + 24);
    }
}

// The clut and texture page into the first two vertices' texture words.
inline void texture_bits(CpuContext* ctx) {
    set(ctx, t2, ctx->r[t2] | ctx->r[t6]);
    set(ctx, t5, ctx->r[t5] | ctx->r[t7]);
}

// One strip: t9 + 1 quads from the pair at a0 rightward. False when a space
// test failed (v0 >= at): the strip leaves for the grid end.
template <Kind K>
bool strip(CpuContext* ctx) {
    constexpr u32 size = quad_size[K];
    for (;;) {
        const u32 p = ctx->r[v0];
        if constexpr (mapped(K)) texture_bits(ctx);
        if constexpr (K == flat) store_word(ctx, t3, p + 4);
        if constexpr (K == gouraud) store_word(ctx, t0, p + 4);
        set(ctx, s0, p < ctx->r[at]);
        charge(ctx, 3);
        if (p >= ctx->r[at]) return false;
        if constexpr (K == textured) store_word(ctx, t3, p + 4);
        if constexpr (K == gouraud_textured) store_word(ctx, t0, p + 4);
        pair_store<K>(ctx, p);
        const u32 upper = ctx->r[a0] + mesh::grid_cell;
        pair_load<K>(ctx, upper);
        set(ctx, a0, upper);
        set(ctx, s0, ctx->r[t1] & ctx->r[t4]);
        charge(ctx, strip_body[K]);
        const bool dropped = (ctx->r[s0] & ctx->r[s5]) != 0;
        set(ctx, s5, ctx->r[s0] & ctx->r[s6]);
        if (!dropped) {
            sw(ctx, p, p + ((size / 4 - 1) << 24) + size);
            constexpr u32 half = second_half_at[K];
            if constexpr (K == flat) {
                store_word(ctx, t1, p + half);
                store_word(ctx, t4, p + half + 4);
            } else if constexpr (K == gouraud) {
                store_word(ctx, t0, p + half);
                store_word(ctx, t1, p + half + 4);
                store_word(ctx, t3, p + half + 8);
                store_word(ctx, t4, p + half + 12);
            } else if constexpr (K == textured) {
                store_word(ctx, t1, p + half);
                store_word(ctx, t2, p + half + 4);
                store_word(ctx, t4, p + half + 8);
                store_word(ctx, t5, p + half + 12);
            } else {
                store_word(ctx, t0, p + half);
                store_word(ctx, t1, p + half + 4);
                store_word(ctx, t2, p + half + 8);
                store_word(ctx, t3, p + half + 12);
                store_word(ctx, t4, p + half + 16);
                store_word(ctx, t5, p + half + 20);
            }
            set(ctx, v0, p + size);
            set(ctx, s4, size);
            charge(ctx, strip_kept[K]);
        }
        const u32 left = ctx->r[t9];
        set(ctx, t9, left - 1);
        charge(ctx, 2);
        if (left == 0) break;
        loop_edge(ctx);
    }
    charge(ctx, 2);
    return true;
}

// The row-end triangle of a triangle grid: the strip's last pair (r, c) and
// cell (r, c + 1) to the right of its upper cell.
template <Kind K>
void row_end_triangle(CpuContext* ctx) {
    constexpr u32 size = triangle_size[K];
    const u32 p = ctx->r[v0], right = ctx->r[a0] + mesh::grid_cell;
    if constexpr (mapped(K)) texture_bits(ctx);
    if constexpr (coloured(K)) {
        set(ctx, t9, (ctx->r[t0] | ctx->r[a3]) ^ quad_bit);
        store_word(ctx, t9, p + 4);
    } else {
        set(ctx, t3, ctx->r[t3] ^ quad_bit);
        store_word(ctx, t3, p + 4);
    }
    pair_store<K>(ctx, p);
    load_word(ctx, s0, right);
    set(ctx, s5, ctx->r[s5] & ctx->r[s0]);
    charge(ctx, triangle_body[K]);
    if (ctx->r[s5] != 0) return;
    sw(ctx, p, p + ((size / 4 - 1) << 24) + size);
    constexpr u32 third = size - (coloured(K) ? 4 : 0) - (mapped(K) ? 8 : 4);
    if constexpr (coloured(K)) {
        load_word(ctx, t9, right + mesh::cell_colour);
        store_word(ctx, t9, p + third);
    }
    store_word(ctx, s0, p + size - (mapped(K) ? 8 : 4));
    if constexpr (mapped(K)) {
        load_half(ctx, t9, right + mesh::cell_texture, false);
        store_word(ctx, t9, p + size - 4);
    }
    set(ctx, v0, p + size);
    set(ctx, s4, size);
    charge(ctx, triangle_kept[K]);
}

template <Kind K, bool Quad>
mesh::GridEnd driver(CpuContext* ctx, const Sites& at_) {
    // Set-up, the grid's two halves and its pushed edges.
    set(ctx, t0, mesh::scratch);
    charge(ctx, 2);
    ::kit::call(ctx, mesh_grid_setup_addr, mesh_grid_setup, at_.setup);
    set(ctx, s6, leaf_mode[K]);
    if constexpr (K != flat) {
        set(ctx, t9, ctx->r[v0]);
        set(ctx, t0, vertex_stride[K]);
    }
    charge(ctx, K == flat ? 2 : 4);
    ::kit::call(ctx, mesh_grid_first_half_addr, mesh_grid_first_half, at_.first_half);
    if constexpr (Quad) {
        if constexpr (K != flat) {
            set(ctx, t9, ctx->r[v0] + second_half_start[K]);
            set(ctx, t0, u32(-s32(vertex_stride[K])));
        }
        charge(ctx, K == flat ? 2 : 3);
        ::kit::call(ctx, mesh_grid_second_half_addr, mesh_grid_second_half, at_.second_half);
    }
    {
        const u32 p = ctx->r[v0] + 8, s = vertex_stride[K];
        load_word(ctx, t0, p);
        load_word(ctx, t1, p + s);
        load_word(ctx, t2, p + 2 * s);
        if constexpr (Quad) {
            load_word(ctx, t3, p + 3 * s);
            charge(ctx, 5);
            ::kit::call(ctx, mesh_grid_edges_quad_addr, mesh_grid_edges_quad, at_.edges);
        } else {
            charge(ctx, 4);
            ::kit::call(ctx, mesh_grid_edges_triangle_addr, mesh_grid_edges_triangle, at_.edges);
        }
    }
    // Row set-up.
    {
        const u32 p = ctx->r[v0];
        set(ctx, a0, mesh::scratch);
        set(ctx, t8, ctx->r[a2] - 1);
        if constexpr (!coloured(K)) set(ctx, t3, lw(ctx, p + 4));
        if constexpr (mapped(K)) {
            set(ctx, t6, lh(ctx, p + texture_of_clut) << 16);
            set(ctx, t7, lh(ctx, p + texture_of_page[K]) << 16);
        }
        if constexpr (coloured(K) && !Quad) set(ctx, a3, (lw(ctx, p + 4) & 0xff000000) ^ quad_bit);
        charge(ctx, row_setup[Quad][K]);
    }
    // Rows.
    for (;;) {
        const bool full = ctx->r[v0] >= ctx->r[at];
        set(ctx, s0, !full);
        charge(ctx, 3);
        if (full) return mesh::grid_end(ctx);
        pair_load<K>(ctx, ctx->r[a0]);
        set(ctx, s5, ctx->r[t1] & ctx->r[t4] & ctx->r[s6]);
        if constexpr (Quad) {
            set(ctx, t9, ctx->r[a2] - 1);
        } else {
            if constexpr (!coloured(K)) set(ctx, t3, ctx->r[t3] ^ quad_bit);
            set(ctx, t9, ctx->r[t8] - 1);
        }
        charge(ctx, strip_call_block[Quad][K]);
        if (call_entry(ctx, Quad || s32(ctx->r[t9]) >= 0, strip_entry[K], mesh_draw_body, at_.strip) ==
            Exit::finished)
            return mesh::GridEnd::finished;
        if constexpr (!Quad) row_end_triangle<K>(ctx);
        set(ctx, a0, (ctx->r[a0] | (mesh::grid_row - 1)) + 1);
        const u32 rows = ctx->r[t8];
        charge(ctx, 4);
        if (rows == 0) break;
        set(ctx, t8, rows - 1);
        loop_edge(ctx);
    }
    if constexpr (!(K == gouraud_textured && Quad)) charge(ctx, 2);
    return mesh::grid_end(ctx);
}

}  // namespace

namespace mesh {

GridEnd grid_draw(CpuContext* ctx, u32 target) {
    switch (target) {
        case 0x80082800:
            return driver<flat, false>(ctx, {NAMED_CALL(mesh_grid_setup, 0x80082808),
                                             NAMED_CALL(mesh_grid_first_half, 0x80082810), 0,
                                             NAMED_CALL(mesh_grid_edges_triangle, 0x80082820),
                                             0x80082864});
        case 0x800828b4:
            return driver<flat, true>(ctx, {NAMED_CALL(mesh_grid_setup, 0x800828bc),
                                            NAMED_CALL(mesh_grid_first_half, 0x800828c4),
                                            NAMED_CALL(mesh_grid_second_half, 0x800828cc),
                                            NAMED_CALL(mesh_grid_edges_quad, 0x800828e0),
                                            NAMED_CALL(mesh_strip_flat, 0x80082918)});
        case 0x800829a0:
            return driver<gouraud, false>(ctx, {NAMED_CALL(mesh_grid_setup, 0x800829a8),
                                                NAMED_CALL(mesh_grid_first_half, 0x800829b8), 0,
                                                NAMED_CALL(mesh_grid_edges_triangle, 0x800829c8),
                                                0x80082a1c});
        case 0x80082a7c:
            return driver<gouraud, true>(ctx, {NAMED_CALL(mesh_grid_setup, 0x80082a84),
                                               NAMED_CALL(mesh_grid_first_half, 0x80082a94),
                                               NAMED_CALL(mesh_grid_second_half, 0x80082aa0),
                                               NAMED_CALL(mesh_grid_edges_quad, 0x80082ab4),
                                               NAMED_CALL(mesh_strip_gouraud, 0x80082afc)});
        case 0x80082b90:
            return driver<textured, false>(ctx, {NAMED_CALL(mesh_grid_setup, 0x80082b98),
                                                 NAMED_CALL(mesh_grid_first_half, 0x80082ba8), 0,
                                                 NAMED_CALL(mesh_grid_edges_triangle, 0x80082bb8),
                                                 0x80082c14});
        case 0x80082c7c:
            return driver<textured, true>(ctx, {NAMED_CALL(mesh_grid_setup, 0x80082c84),
                                                NAMED_CALL(mesh_grid_first_half, 0x80082c94),
                                                NAMED_CALL(mesh_grid_second_half, 0x80082ca0),
                                                NAMED_CALL(mesh_grid_edges_quad, 0x80082cb4),
                                                NAMED_CALL(mesh_strip_textured, 0x80082d04)});
        case 0x80082dac:
            return driver<gouraud_textured, false>(ctx, {NAMED_CALL(mesh_grid_setup, 0x80082db4),
                                                         NAMED_CALL(mesh_grid_first_half, 0x80082dc4), 0,
                                                         NAMED_CALL(mesh_grid_edges_triangle, 0x80082dd4),
                                                         0x80082e40});
        case 0x80082eb8:
            return driver<gouraud_textured, true>(ctx, {NAMED_CALL(mesh_grid_setup, 0x80082ec0),
                                                        NAMED_CALL(mesh_grid_first_half, 0x80082ed0),
                                                        NAMED_CALL(mesh_grid_second_half, 0x80082edc),
                                                        NAMED_CALL(mesh_grid_edges_quad, 0x80082ef0),
                                                        NAMED_CALL(mesh_strip_gouraud_textured, 0x80082f50)});
        default:
            fatal_error("mesh_draw: no grid driver at %08X", target);
    }
}

bool strip_run(CpuContext* ctx, u32 entry) {
    switch (entry) {
        case mesh_strip_flat_addr: return strip<flat>(ctx);
        case mesh_strip_gouraud_addr: return strip<gouraud>(ctx);
        case mesh_strip_textured_addr: return strip<textured>(ctx);
        default: return strip<gouraud_textured>(ctx);
    }
}

GridEnd grid_end(CpuContext* ctx) {
    gte_mtc2(ctx, gte_rgbc, 0);
    set(ctx, t2, ctx->r[s4]);
    set(ctx, t0, scratch);
    const Reg saved[11] = {a0, a1, a2, a3, t3, s7, t6, t8, s6, s5, s4};
    for (u32 k = 0; k < 11; k++) load_word(ctx, saved[k], grid_save_slots + grid_cell * k);
    charge(ctx, 15);
    if (ctx->r[v0] == ctx->r[t3]) return GridEnd::advance;
    set(ctx, v0, ctx->r[v0] - ctx->r[t2]);
    set(ctx, t2, (ctx->r[t2] << 22) - 0x01000000);
    charge(ctx, 4);
    return GridEnd::link;
}

}  // namespace mesh
