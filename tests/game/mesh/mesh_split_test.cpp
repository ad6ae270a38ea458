// Polygons cut by the clip plane: the edge cut's new vertex and texture pair,
// the record copy, every case of the splitter with its records, calls and
// re-marked corner, the deferred records drawn after the caller's list, and
// the two room checks that bound what a split writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "game/mesh/mesh_colour_leaves.h"
#include "game/mesh/mesh_edge_cut.h"
#include "runtime/gte_registers.h"
#include "tests/game/mesh/mesh_machine.h"
#include "tests/support/call_trace.h"

using namespace mesh_test;

namespace {

constexpr u32 first_new = 80;  // the first free vertex slot (vertices 0-9 are the model's)
constexpr u32 window = 0x12345678;

// The plane z = 100: kept vertices lie at z = 150, cut ones at z = 50 with
// O7, so every cut edge is cut half-way.
void plane_z100() {
    ram_write32(world::height_plane, 0);
    ram_write32(world::height_plane + 4, 4096 | u32(u16(-100)) << 16);
}

// Vertex k's texture pair: u = 20 + 40k, v = 100 + 20k (even steps, so a
// half-way pair is exact).
u32 pair(u32 k) { return (20 + 40 * k) | (100 + 20 * k) << 8; }
u32 half_way(u32 a, u32 b) {
    const u32 pa = pair(a), pb = pair(b);
    return (((pa & 0xff) + (pb & 0xff)) / 2) | (((pa >> 8) + (pb >> 8)) / 2) << 8;
}

const s32 screen[4][2] = {{10, 10}, {50, 10}, {10, 50}, {50, 50}};

CpuContext* split_machine(u32 cut_mask, bool triangle, u32 flags = 0x0080) {
    CpuContext* ctx = mesh_machine();
    gte_ctc2(ctx, gte_h, 100);
    plane_z100();
    for (u32 k = 0; k < 4; k++) {
        const bool cut = cut_mask >> k & 1;
        vertex_put(k, screen[k][0], screen[k][1], cut ? 50 : 150, cut ? 0x80 : 0, s16(screen[k][0]),
                   s16(screen[k][1]));
    }
    scratch_write32(mesh::work_new_vertex, vertices + first_new);
    poly_put(records, Poly{triangle ? flags | mesh::flag_triangle : flags, {0, 1, 2, triangle ? 2u : 3u}, 0x00302010, 0,
                           {pair(0) | 0x7f800000, pair(1) | 0x00050000, pair(2) | pair(3) << 16}, window});
    return ctx;
}

// A record in the buffer as the test reads it.
struct Rec {
    u32 flags;
    u32 v[4];
    u32 pairs[4];  // +20, +24, +28, +30
};

Rec rec_at(u32 at) {
    Rec r;
    r.flags = ram_read32(at);
    for (u32 i = 0; i < 4; i++) r.v[i] = ram_read16(at + 4 + 2 * i);
    for (u32 i = 0; i < 3; i++) r.pairs[i] = ram_read16(at + 20 + 4 * i);
    r.pairs[3] = ram_read16(at + 30);
    return r;
}

std::vector<std::pair<u32, u32>> split_calls() {
    static const std::set<u32> callees = {mesh_edge_cut_01_addr, mesh_edge_cut_12_addr, mesh_edge_cut_20_addr,
                                          mesh_edge_cut_13_addr, mesh_edge_cut_32_addr, mesh_triangle_copy_addr};
    std::vector<std::pair<u32, u32>> calls;
    for (const auto& c : call_trace_returns())
        if (callees.count(c.first)) calls.push_back(c);
    return calls;
}

}  // namespace

// The plane z = 100 and the edge (0, 0, 50) - (200, 100, 250): r = 1024, the
// new vertex (50, 25, 100) with the clip word's high half 0xff00 and its
// screen position from RTPS, the texture pair (20, 25) in RGB2; RT identity
// and TR zero after, whatever R22R23 held.
TEST(MeshEdgeCut, PlaneZ100) {
    CpuContext* ctx = mesh_machine();
    gte_ctc2(ctx, gte_h, 100);
    plane_z100();
    vertex_put(0, 0, 0, 50, 0x80, 0, 0);
    vertex_put(1, 0, 0, 250, 0, 200, 100);
    poly_put(records, Poly{0x0080, {0, 1, 2, 3}, 0, 0, {0x140a, 0x2832, 0}});
    gte_ctc2(ctx, gte_rt + 2, 0x12345678);
    gte_ctc2(ctx, gte_trx, 77);
    ctx->r[kit::v1] = vertices;
    ctx->r[kit::a0] = records;
    ctx->r[kit::s0] = 0;
    ctx->r[kit::s1] = 8;
    ctx->r[kit::s6] = vertices + first_new;
    ctx->r[kit::ra] = 0x80083828;
    const u64 cycles = ctx->cycles;
    call_mips(ctx, mesh_edge_cut_01_addr);
    EXPECT_EQ((ctx->cycles - cycles) / 2, 100u);
    EXPECT_EQ(ctx->r[kit::t9], 1024u);
    EXPECT_EQ(ram_read32(vertices + first_new + mesh::vertex_view), xy(50, 25));
    EXPECT_EQ(ram_read32(vertices + first_new + 4), 0xff000000u | 100);
    EXPECT_EQ(ram_read32(vertices + first_new), xy(50, 25));
    EXPECT_EQ(ctx->r[kit::s6], vertices + first_new + 8);
    EXPECT_EQ(ctx->gte_data[gte_rgb2] & 0xffff, 0x1914u);  // u 20, v 25
    EXPECT_EQ(s32(ctx->gte_data[gte_mac1]), 320);
    EXPECT_EQ(s32(ctx->gte_data[gte_mac2]), 400);
    EXPECT_EQ(ctx->r[kit::t7], 0x2832140au);
    for (u32 i = 0; i < 9; i++) EXPECT_EQ(gte_matrix_element(ctx, gte_rt, i), i % 4 == 0 ? 4096 : 0) << i;
    for (u32 r : {gte_trx, gte_try, gte_trz}) EXPECT_EQ(ctx->gte_ctrl[r], 0u);
    EXPECT_EQ(ctx->r[kit::ra], 0x80083828u);
}

// r = 0 gives A and its pair, r = 4096 B and its pair; half-way between 10
// and 11 floors to 10 from either end, positions as texture pairs.
TEST(MeshEdgeCut, EndsAndFlooredHalves) {
    struct Case {
        const char* what;
        s16 za, zb;     // depths of A (x 1, u 11) and B (x 0, u 10)
        u32 x, u, r;
    } cases[] = {
        {"A on the plane", 100, 300, 1, 11, 0},
        {"B on the plane", 300, 100, 0, 10, 4096},
        {"half-way, A higher", 50, 150, 0, 10, 2048},
    };
    for (const Case& c : cases) {
        for (bool swapped : {false, true}) {
            CpuContext* ctx = mesh_machine();
            gte_ctc2(ctx, gte_h, 100);
            plane_z100();
            vertex_put(0, 0, 0, swapped ? c.zb : c.za, 0, swapped ? 0 : 1, 0);
            vertex_put(1, 0, 0, swapped ? c.za : c.zb, 0, swapped ? 1 : 0, 0);
            poly_put(records, Poly{0x0080, {0, 1, 2, 3}, 0, 0, {swapped ? 10u : 11u, swapped ? 11u : 10u, 0}});
            ctx->r[kit::v1] = vertices;
            ctx->r[kit::a0] = records;
            ctx->r[kit::s0] = 0;
            ctx->r[kit::s1] = 8;
            ctx->r[kit::s6] = vertices + first_new;
            call_mips(ctx, mesh_edge_cut_01_addr);
            const u32 r = swapped ? 4096 - c.r : c.r;
            EXPECT_EQ(ctx->r[kit::t9], r) << c.what << swapped;
            EXPECT_EQ(ram_read32(vertices + first_new + mesh::vertex_view) & 0xffff, c.x) << c.what << swapped;
            EXPECT_EQ(ram_read32(vertices + first_new + 4), 0xff000000u | 100) << c.what << swapped;
            EXPECT_EQ(ctx->gte_data[gte_rgb2] & 0xff, c.u) << c.what << swapped;
        }
    }
}

// The record copy sets the three-vertex flag, copies the attribute words and
// raises the count.
TEST(MeshEdgeCut, TriangleCopy) {
    for (u32 flags : {0x00000004u, 0x00240014u}) {
        CpuContext* ctx = mesh_machine();
        poly_put(records, Poly{flags, {0, 1, 2, 3}, 0x11111111, 0x22222222, {0x33334444, 0x55556666, 0}, window});
        ram_write32(records, flags);
        scratch_write32(mesh::work_deferred_count, 7);
        ctx->r[kit::a0] = records;
        ctx->r[kit::a2] = mesh::deferred_buffer;
        ctx->r[kit::s7] = mesh::scratch;
        call_mips(ctx, mesh_triangle_copy_addr);
        EXPECT_EQ(ram_read32(mesh::deferred_buffer), flags | 0x10);
        EXPECT_EQ(ram_read32(mesh::deferred_buffer + 12), 0x11111111u);
        EXPECT_EQ(ram_read32(mesh::deferred_buffer + 16), 0x22222222u);
        EXPECT_EQ(ram_read16(mesh::deferred_buffer + 22), 0x3333u);
        EXPECT_EQ(ram_read16(mesh::deferred_buffer + 26), 0x5555u);
        EXPECT_EQ(ram_read32(mesh::deferred_buffer + 32), window);
        EXPECT_EQ(scratch_read32(mesh::work_deferred_count), 8u);
    }
}

// Every case: the calls in order, the records appended (vertex offsets,
// flags, texture pairs), the corner re-marked, and the pointers moved on.
TEST(MeshSplit, EveryCase) {
    constexpr u32 e01 = mesh_edge_cut_01_addr, e12 = mesh_edge_cut_12_addr, e20 = mesh_edge_cut_20_addr;
    constexpr u32 e13 = mesh_edge_cut_13_addr, e32 = mesh_edge_cut_32_addr, copy = mesh_triangle_copy_addr;
    constexpr u32 none = 9;
    struct Case {
        const char* what;
        bool triangle;
        u32 cut;                    // bit k: vertex k cut
        u32 corner;                 // the corner marked kept, or none
        u32 copied[3];              // the uncut triangle's vertices
        std::vector<std::pair<u32, u32>> calls;
        u32 e1[2], e2[2];           // the two cut edges (A, B)
        bool four;
        u32 k1, k2;
    } cases[] = {
        {"T2", true, 0b0100, none, {}, {{e20, 0x800837e8}, {e12, 0x800837f8}}, {2, 0}, {1, 2}, true, 0, 1},
        // Vertex 2 is not cut: the edges do not cross the plane (their new
        // pairs are not half-way ones, so they are not compared).
        {"T2 from a cut fourth slot", true, 0b1000, none, {}, {{e20, 0x800837e8}, {e12, 0x800837f8}}, {}, {}, true, 0, 1},
        {"T1", true, 0b0010, none, {}, {{e12, 0x80083818}, {e01, 0x80083828}}, {1, 2}, {0, 1}, true, 2, 0},
        {"T0", true, 0b0001, none, {}, {{e01, 0x80083850}, {e20, 0x80083860}}, {0, 1}, {2, 0}, true, 1, 2},
        {"T02", true, 0b0101, none, {}, {{e12, 0x80083878}, {e01, 0x80083884}}, {1, 2}, {0, 1}, false, 1, 0},
        {"T01", true, 0b0011, none, {}, {{e20, 0x80083894}, {e12, 0x800838a0}}, {2, 0}, {1, 2}, false, 2, 0},
        {"T12", true, 0b0110, none, {}, {{e01, 0x80083a9c}, {e20, 0x80083aa8}}, {0, 1}, {2, 0}, false, 0, 0},
        {"Q3", false, 0b1000, 0, {2, 0, 1}, {{copy, 0x800838e4}, {e32, 0x8008391c}, {e13, 0x8008392c}}, {3, 2}, {1, 3}, true, 2, 1},
        {"Q2", false, 0b0100, 1, {0, 1, 3}, {{copy, 0x80083964}, {e20, 0x8008399c}, {e32, 0x800839ac}}, {2, 0}, {3, 2}, true, 0, 3},
        {"Q23", false, 0b1100, none, {}, {{e20, 0x800839c4}, {e13, 0x800839d4}}, {2, 0}, {1, 3}, true, 0, 1},
        {"Q1", false, 0b0010, 2, {3, 2, 0}, {{copy, 0x80083a14}, {e13, 0x80083a4c}, {e01, 0x80083a5c}}, {1, 3}, {0, 1}, true, 3, 0},
        {"Q13", false, 0b1010, none, {}, {{e32, 0x80083a74}, {e01, 0x80083a84}}, {3, 2}, {0, 1}, true, 2, 0},
        {"Q0", false, 0b0001, 3, {1, 3, 2}, {{copy, 0x80083ae0}, {e01, 0x80083b18}, {e20, 0x80083b28}}, {0, 1}, {2, 0}, true, 1, 2},
        {"Q0 with 3 (opposite corners)", false, 0b1001, 3, {1, 3, 2}, {{copy, 0x80083ae0}, {e01, 0x80083b18}, {e20, 0x80083b28}}, {0, 1}, {2, 0}, true, 1, 2},
        {"Q02", false, 0b0101, none, {}, {{e01, 0x80083b48}, {e32, 0x80083b58}}, {0, 1}, {3, 2}, true, 1, 3},
        {"Q023", false, 0b1101, none, {}, {{e13, 0x80083b70}, {e01, 0x80083b7c}}, {1, 3}, {0, 1}, false, 1, 0},
        {"Q01", false, 0b0011, none, {}, {{e13, 0x80083b9c}, {e20, 0x80083bac}}, {1, 3}, {2, 0}, true, 3, 2},
        {"Q013", false, 0b1011, none, {}, {{e20, 0x80083bc4}, {e32, 0x80083bd0}}, {2, 0}, {3, 2}, false, 2, 0},
        {"Q012", false, 0b0111, none, {}, {{e32, 0x80083be0}, {e13, 0x80083bec}}, {3, 2}, {1, 3}, false, 3, 0},
        {"Q12: the area around vertex 3 is lost", false, 0b0110, none, {}, {{e01, 0x80083a9c}, {e20, 0x80083aa8}}, {0, 1}, {2, 0}, false, 0, 0},
        {"Q123", false, 0b1110, none, {}, {{e01, 0x80083a9c}, {e20, 0x80083aa8}}, {0, 1}, {2, 0}, false, 0, 0},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = split_machine(c.cut, c.triangle);
        if (std::string(c.what) == "T2 from a cut fourth slot")
            poly_put(records, Poly{0x0090, {0, 1, 2, 3}, 0x00302010, 0,
                                   {pair(0) | 0x7f800000, pair(1) | 0x00050000, pair(2) | pair(3) << 16}, window});
        const u32 source_flags = ram_read32(records);
        u32 corner_before = c.corner == none ? 0 : ram_read16(vertices + 8 * c.corner + 6);
        call_trace_start();
        draw(ctx, 1);
        EXPECT_EQ(split_calls(), c.calls) << c.what;
        const u32 records_made = c.corner == none ? 1 : 2;
        EXPECT_EQ(scratch_read32(mesh::work_deferred_write), mesh::deferred_buffer + 36 * records_made) << c.what;
        EXPECT_EQ(scratch_read32(mesh::work_new_vertex), vertices + first_new + 16) << c.what;
        EXPECT_EQ(scratch_read32(mesh::work_deferred_count), 0u) << c.what;  // drained
        u32 at = mesh::deferred_buffer;
        if (c.corner != none) {
            EXPECT_EQ(ram_read16(vertices + 8 * c.corner + 6), (corner_before & 0x7f7f) | 0x8000) << c.what;
            const Rec r = rec_at(at);
            EXPECT_EQ(r.flags, source_flags | 0x10) << c.what;
            for (u32 i = 0; i < 4; i++) EXPECT_EQ(r.v[i], 8 * c.copied[i < 3 ? i : 2]) << c.what << i;
            for (u32 i = 0; i < 3; i++) EXPECT_EQ(r.pairs[i], pair(c.copied[i])) << c.what << i;
            at += 36;
        }
        const Rec r = rec_at(at);
        const bool crossing = c.e1[0] != c.e1[1];
        const u32 n1 = crossing ? half_way(c.e1[0], c.e1[1]) : r.pairs[c.four ? 2 : 1];
        const u32 n2 = crossing ? half_way(c.e2[0], c.e2[1]) : r.pairs[c.four ? 3 : 2];
        if (c.four) {
            EXPECT_EQ(r.flags, source_flags & ~0x10u) << c.what;
            EXPECT_EQ((std::vector<u32>{r.v[0], r.v[1], r.v[2], r.v[3]}),
                      (std::vector<u32>{8 * c.k1, 8 * c.k2, first_new, first_new + 8})) << c.what;
            EXPECT_EQ((std::vector<u32>{r.pairs[0], r.pairs[1], r.pairs[2], r.pairs[3]}),
                      (std::vector<u32>{pair(c.k1), pair(c.k2), n1, n2})) << c.what;
        } else {
            EXPECT_EQ(r.flags, source_flags | 0x10) << c.what;
            EXPECT_EQ((std::vector<u32>{r.v[0], r.v[1], r.v[2], r.v[3]}),
                      (std::vector<u32>{8 * c.k1, first_new, first_new + 8, first_new + 8})) << c.what;
            EXPECT_EQ((std::vector<u32>{r.pairs[0], r.pairs[1], r.pairs[2]}),
                      (std::vector<u32>{pair(c.k1), n1, n2})) << c.what;
        }
        EXPECT_EQ(ram_read32(at + 12), 0x00302010u) << c.what;
        EXPECT_EQ(ram_read16(at + 22), 0x7f80u) << c.what;
        EXPECT_EQ(ram_read16(at + 26), 0x0005u) << c.what;
        EXPECT_EQ(ram_read32(at + 32), window) << c.what;
        // The new vertices carry no outcode, so the pass draws every record
        // and the split polygon itself is not drawn.
        EXPECT_EQ(ram_read16(vertices + first_new + 6), 0xff00u) << c.what;
        EXPECT_EQ(ram_read16(vertices + first_new + 14), 0xff00u) << c.what;
    }
}

// One 36-byte quad split in two: at the next record of the caller's list the
// count is 2 and the write pointer 0x80082ff4; the pass draws the record at
// 0x80082fac and then the one at 0x80082fd0, after that list. The next
// record names the re-marked corner, which no longer counts as cut: it is
// drawn whole.
TEST(MeshSplit, DeferredRecordsDrawnAfterTheList) {
    CpuContext* ctx = split_machine(0b1001, false);  // Q0, vertex 3 re-marked
    poly_put(records + 36, Poly{0x0090, {1, 3, 2, 2}, 0x00302010});
    std::vector<std::pair<u32, u32>> seen;
    seam_replace(mesh_colour_word_store_addr, [&](CpuContext* c) {
        seen.push_back({scratch_read32(mesh::work_deferred_count), c->r[kit::a0]});
        mesh_colour_word_store(c);
    });
    call_trace_start();
    draw(ctx, 2);
    seam_clear();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (std::pair<u32, u32>{2, records + 36}));
    EXPECT_EQ(scratch_read32(mesh::work_deferred_write), 0x80082ff4u);
    EXPECT_EQ(seen[1], (std::pair<u32, u32>{0, 0x80082fac}));
    EXPECT_EQ(seen[2], (std::pair<u32, u32>{0, 0x80082fd0}));
    EXPECT_EQ(split_calls().size(), 3u);  // one split only
    std::vector<u32> drawn;
    for (const DecodedPacket& p : ot_walk(ctx, ot)) drawn.push_back(p.address);
    std::sort(drawn.begin(), drawn.end());
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0], prims);
    EXPECT_EQ(ram_read32(drawn[1] + 4) >> 24, 0x20u);  // the uncut triangle
    EXPECT_EQ(ram_read32(drawn[2] + 4) >> 24, 0x28u);  // the cut quad

    // A call whose primitive area fills during the pass leaves records
    // undrawn; the next call starts the buffer afresh.
    ctx = split_machine(0b0001, false);
    ram_write32(engine::prim_limit, (prims + 100 + 10) & 0x00ffffff);
    draw(ctx, 1);
    EXPECT_EQ(ot_walk(ctx, ot).size(), 1u);
    poly_put(records, Poly{0x0080, {0, 1, 2, 3}, 0x00302010});
    vertex_put(0, 10, 10, 150);
    ram_write32(engine::prim_limit, prim_end & 0x7fffffff);
    draw(ctx, 1);
    EXPECT_EQ(scratch_read32(mesh::work_deferred_write), mesh::deferred_buffer);
    EXPECT_EQ(scratch_read32(mesh::work_deferred_count), 0u);
}

// The buffer holds 56 records of 36 bytes: the 57th split of a call is
// dropped, its polygon undrawn, and no byte from the splitter's first
// instruction on is written; the count and pointers stay those of the 56.
TEST(MeshSplit, FullBufferDropsTheSplit) {
    CpuContext* ctx = split_machine(0b0100, true);
    for (u32 i = 1; i < 57; i++) poly_put(records + 36 * i, Poly{0x0090, {0, 1, 2, 2}, 0x00302010});
    for (u32 a = mesh::deferred_end; a < mesh::deferred_end + 64; a += 4) ram_write32(a, 0xdeadbeef);
    draw(ctx, 57);
    for (u32 a = mesh::deferred_end; a < mesh::deferred_end + 64; a += 4)
        EXPECT_EQ(ram_read32(a), 0xdeadbeefu) << std::hex << a;
    EXPECT_EQ(scratch_read32(mesh::work_deferred_write), mesh::deferred_buffer + 56 * 36);
    EXPECT_EQ(scratch_read32(mesh::work_new_vertex), vertices + first_new + 56 * 16);
    EXPECT_EQ(ot_walk(ctx, ot).size(), 56u);
}

// New vertices go up to slot 7,992 (1,000 slots with the view-space table
// 8,000 bytes on): a split that would pass it is dropped before any vertex is
// written; one that just fits goes ahead.
TEST(MeshSplit, FullVertexTableDropsTheSplit) {
    for (u32 first : {7984u, 7992u}) {
        CpuContext* ctx = split_machine(0b0100, true);
        scratch_write32(mesh::work_new_vertex, vertices + first);
        for (u32 a = vertices + 7984; a < vertices + 8000; a += 4) ram_write32(a, 0xdeadbeef);
        call_trace_start();
        draw(ctx, 1);
        const bool fits = first == 7984;
        EXPECT_EQ(split_calls().size(), fits ? 2u : 0u) << first;
        EXPECT_EQ(ram_read32(vertices + 8000), xy(10, 10)) << first;  // slot 8000's screen word: vertex 0's view
        EXPECT_EQ(ram_read32(vertices + 7992) != 0xdeadbeef, fits) << first;
        EXPECT_EQ(scratch_read32(mesh::work_new_vertex), vertices + first + (fits ? 16 : 0)) << first;
        EXPECT_EQ(scratch_read32(mesh::work_deferred_write), mesh::deferred_buffer + (fits ? 36 : 0)) << first;
        EXPECT_EQ(ot_walk(ctx, ot).size(), fits ? 1u : 0u) << first;
    }
}

// The splitter's charges by its blocks: entry 9, the selection tests, the
// first call's block 2 (or the corner block 8, the copy's 19 and 14), the
// cuts' 100 each with 4 or 3 between and 4 or 2 after, the tail 28 and the
// closing block 10. Measured at the first deferred record's colour word
// against the same record drawn from the caller's list (the loop's 50
// instructions to the splitter and 12 from it to the pass between them).
TEST(MeshSplit, ChargesByBlock) {
    struct Case {
        const char* what;
        u32 cut;
        bool triangle;
        u64 instructions;
    } cases[] = {
        {"T2", 0b0100, true, 9 + 4 + 2 + 100 + 4 + 100 + 4 + 28 + 10},
        {"T01", 0b0011, true, 9 + 4 + 2 + 100 + 3 + 100 + 2 + 28 + 10},
        {"T1", 0b0010, true, 9 + 6 + 2 + 100 + 4 + 100 + 4 + 28 + 10},
        {"Q0", 0b0001, false, 9 + 7 + 8 + 19 + 14 + 100 + 4 + 100 + 4 + 28 + 10},
        {"Q13", 0b1010, false, 9 + 9 + 2 + 100 + 4 + 100 + 4 + 28 + 10},
        {"Q012", 0b0111, false, 9 + 7 + 2 + 100 + 3 + 100 + 2 + 28 + 10},
    };
    for (const Case& c : cases) {
        u64 at_colour = 0;
        auto first_colour = [&](CpuContext* x) {
            if (!at_colour) at_colour = x->cycles;
            mesh_colour_word_store(x);
        };
        CpuContext* ctx = split_machine(c.cut, c.triangle);
        seam_replace(mesh_colour_word_store_addr, first_colour);
        u64 start = ctx->cycles;
        draw(ctx, 1);
        const u64 split = (at_colour - start) / 2;
        // The first deferred record, drawn from the caller's list.
        for (u32 i = 0; i < 36; i += 4) ram_write32(records + i, ram_read32(mesh::deferred_buffer + i));
        at_colour = 0;
        start = ctx->cycles;
        draw(ctx, 1);
        seam_clear();
        const u64 direct = (at_colour - start) / 2;
        EXPECT_EQ(split - direct, 50 + c.instructions + 12) << c.what;
    }
}
