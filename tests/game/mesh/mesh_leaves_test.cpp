// The mesh routine's leaf routines entered by address: the colour word, the
// size test, the grid set-up's count, step and save slots, the grid's
// outcode bits and the edge push.
#include <gtest/gtest.h>

#include "game/mesh/mesh_colour_leaves.h"
#include "game/mesh/mesh_grid_leaves.h"
#include "tests/game/mesh/mesh_machine.h"

using namespace mesh_test;
using namespace kit;

TEST(MeshLeaves, ColourWordAndSizeTest) {
    CpuContext* ctx = mesh_machine();
    for (const u32 flags : {0x40u, 0u}) {
        ctx->r[v0] = prims;
        ctx->r[t0] = 0x00302010;
        ctx->r[t9] = 0x24000000;
        ctx->r[t8] = flags;
        call_mips(ctx, mesh_colour_word_store_addr);
        EXPECT_EQ(ram_read32(prims + 4), flags ? 0x26302010u : 0x24302010u);
        EXPECT_EQ(ctx->r[t9], flags ? 0x02000000u : 0u);
        EXPECT_EQ(ctx->r[t3], prims);
    }
    for (const u32 size : {2048u, 2049u, 0x7fff0000u}) {
        ctx->gte_data[gte_mac0] = size;
        call_mips(ctx, mesh_subdivide_test_addr);
        EXPECT_EQ(ctx->r[t9], size);
        EXPECT_EQ(ctx->r[t0], 2048 - size);
    }
}

// n and the step from the size's leading zeros; the eleven registers saved
// at +4 of cells 1-11; RGBC = the command byte with bit 3.
TEST(MeshLeaves, GridSetup) {
    struct Case {
        u32 size, n, step, hi;
    } cases[] = {
        {2049, 2, 2048, 0}, {8191, 2, 2048, 0}, {8192, 3, 1365, 1}, {131071, 4, 1024, 0},
        {131072, 5, 819, 1}, {2097151, 6, 682, 4}, {0x7fff0000, 7, 585, 1},
    };
    const Reg saved[11] = {a0, a1, a2, a3, v0, s7, t6, t8, s6, s5, s4};
    for (const Case& c : cases) {
        CpuContext* ctx = mesh_machine();
        for (u32 k = 0; k < 11; k++) ctx->r[saved[k]] = 0x100 + k;
        ctx->r[v0] = prims;
        ram_write32(prims + 4, 0x34302010);
        ctx->r[t0] = mesh::scratch;
        ctx->r[t9] = c.size;
        call_mips(ctx, mesh_grid_setup_addr);
        EXPECT_EQ(ctx->r[a2], c.n) << c.size;
        EXPECT_EQ(ctx->lo, c.step) << c.size;
        EXPECT_EQ(ctx->hi, c.hi) << c.size;
        EXPECT_EQ(ctx->gte_data[gte_rgbc], 0x3c000000u) << c.size;
        EXPECT_EQ(ctx->r[s4], 0x00f00200u);
        EXPECT_EQ(ctx->r[s5], 0xbfffbfffu);
        for (u32 k = 0; k < 11; k++)
            EXPECT_EQ(scratch_read32(mesh::grid_save_slots + 16 * k), k == 4 ? prims : 0x100 + k) << k;
    }
}

// A triangle at depth 1000 with H = 1000 projects onto its own x and y; the
// grid's points get bit 14 for x >= 512, bit 30 for y >= 241 or for y = 240
// outside 0..511; the texture word comes from the light matrix.
TEST(MeshLeaves, GridOutcodeBits) {
    CpuContext* ctx = mesh_machine();
    ctx->gte_ctrl[gte_h] = 1000;
    vertex_put(0, 0, 0, 1000, 0, 510, 241);
    vertex_put(1, 0, 0, 1000, 0, 514, 241);
    vertex_put(2, 0, 0, 1000, 0, 510, 239);
    for (u32 k = 0; k < 3; k++) ram_write32(prims + 8 * k + 12, 0x1010 * (k + 1));  // texture words
    ctx->r[s0] = 0;
    ctx->r[s1] = 8;
    ctx->r[s2] = 16;
    ctx->r[v1] = vertices;
    ctx->r[a2] = 2;
    ctx->lo = 2048;
    ctx->r[s6] = 0x40000000;
    ctx->r[t9] = prims;
    ctx->r[t0] = 8;
    ctx->r[s4] = 0x00f00200;
    ctx->r[s5] = 0xbfffbfff;
    gte_ctc2(ctx, gte_dqb, 0x10000000);
    call_mips(ctx, mesh_grid_first_half_addr);
    struct Cell {
        u32 r, c;
        s32 x, y;
        u32 bits;
    } cells[] = {
        {0, 0, 510, 241, 0x40000000}, {0, 1, 512, 241, 0x40004000}, {0, 2, 514, 241, 0x40004000},
        {1, 0, 510, 240, 0},          {1, 1, 512, 240, 0x40004000}, {2, 0, 510, 239, 0},
    };
    for (const Cell& c : cells) {
        const u32 at = mesh::scratch + 128 * c.r + 16 * c.c;
        EXPECT_EQ(scratch_read32(at), xy(c.x, c.y) | c.bits) << c.r << "," << c.c;
    }
    EXPECT_EQ(scratch_read32(mesh::scratch + 8), 0x1010u);
    EXPECT_EQ(scratch_read32(mesh::scratch + 32 + 8), 0x2020u);
    EXPECT_EQ(scratch_read32(mesh::scratch + 128 + 8), 0x2020u);  // (0x1010 + 0x3030) / 2
}

// The edge push moves the n - 1 inner cells by the step that points away
// from the inside, never the corners.
TEST(MeshLeaves, EdgePush) {
    struct Case {
        const char* what;
        u32 from, to;
        u32 offset;
    } cases[] = {
        {"level, to the right", xy(10, 10), xy(50, 10), 0xffff0001},
        {"level, to the left", xy(50, 10), xy(10, 10), 0x0000ffff},
        {"down", xy(10, 10), xy(10, 50), 0xffff0001},
        {"up", xy(10, 50), xy(10, 10), 0xfffeffff},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = mesh_machine();
        for (u32 k = 0; k < 4; k++) scratch_write32(mesh::scratch + 16 * k, 0x00100010 * (k + 1));
        ctx->r[t8] = c.from;
        ctx->r[t9] = c.to;
        ctx->r[a0] = mesh::scratch;
        ctx->r[t6] = 16;
        ctx->r[a2] = 3;
        call_mips(ctx, mesh_edge_push_addr);
        EXPECT_EQ(ctx->r[t9], c.offset) << c.what;
        EXPECT_EQ(ctx->r[a0], mesh::scratch + 48) << c.what;
        EXPECT_EQ(scratch_read32(mesh::scratch), 0x00100010u) << c.what;
        EXPECT_EQ(scratch_read32(mesh::scratch + 16), 0x00200020u + c.offset) << c.what;
        EXPECT_EQ(scratch_read32(mesh::scratch + 32), 0x00300030u + c.offset) << c.what;
        EXPECT_EQ(scratch_read32(mesh::scratch + 48), 0x00400040u) << c.what;
    }
    // Both edge routines end back at the grid's first cell with the mask in s6.
    CpuContext* ctx = mesh_machine();
    ctx->r[a2] = 2;
    ctx->r[t0] = xy(10, 10);
    ctx->r[t1] = xy(50, 10);
    ctx->r[t2] = xy(10, 50);
    ctx->r[t3] = xy(50, 50);
    call_mips(ctx, mesh_grid_edges_quad_addr);
    EXPECT_EQ(ctx->r[a0], mesh::scratch);
    EXPECT_EQ(ctx->r[s6], 0xe0006000u);
    EXPECT_EQ(ctx->r[ra], ctx->r[s7]);
}

// The routine's entry, its eighteen leaves, its four strip routines, the
// five edge-cut entries and the record copy have table entries, 29 in its
// span; the grid loop, the facing test, the grid drivers, the grid end, the
// deferred-record buffer and the splitter, reached only by branches and
// jumps (or not code at all), have none.
TEST(MeshLeaves, TableEntries) {
    mesh_machine();
    const u32 entries[] = {0x800817fc, 0x80082188, 0x800821a4, 0x800821b8, 0x800821c8, 0x800821e0, 0x80082200,
                           0x80082224, 0x80082254, 0x80082384, 0x80082394, 0x80082418, 0x80082480, 0x80082508,
                           0x80082638, 0x8008267c, 0x800826c4, 0x8008270c, 0x80082750, 0x800827a4,
                           0x80082930, 0x80082b14, 0x80082d1c, 0x80083bf4, 0x80083c0c, 0x80083c24, 0x80083c3c,
                           0x80083c54, 0x80083e54};
    for (u32 a : entries) EXPECT_NE(function_map_lookup(a), nullptr) << std::hex << a;
    for (u32 a : {0x8008256cu, 0x80082274u, 0x80082030u, 0x80082800u, 0x800828b4u, 0x800829a0u, 0x80082a7cu,
                  0x80082b90u, 0x80082c7cu, 0x80082dacu, 0x80082eb8u, 0x80082f60u, 0x80082facu, 0x800837acu})
        EXPECT_EQ(function_map_lookup(a), nullptr) << std::hex << a;
    u32 rows = 0;
    for (u32 i = 0; i < game_functions.header.count; i++) {
        const u32 a = game_functions.entries[i].address;
        rows += a >= 0x800817fc && a < 0x80083f38;  // the next routine begins there
    }
    EXPECT_EQ(rows, 29u);
}
