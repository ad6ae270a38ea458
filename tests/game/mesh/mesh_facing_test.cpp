// The three-dimensional facing test of polygons with a vertex beyond the
// side planes: the sign of P2 . (P0 x P1), with the cross product scaled
// down when OP saturates. A passing polygon goes on with the size 0x7fff0000,
// which sends it to subdivision.
#include <gtest/gtest.h>

#include <array>

#include "game/mesh/mesh_colour_leaves.h"
#include "game/mesh/mesh_grid_leaves.h"
#include "runtime/test_seam.h"
#include "tests/game/mesh/mesh_machine.h"

using namespace mesh_test;

namespace {

struct V {
    s16 x, y, z;
};

// MAC1 when the palette path's first colour look-up is called: the triple
// product, before any colour command.
s32 mac1_at_colour = 0;
// The rotation matrix's nine elements when the grid set-up is reached.
std::array<s32, 9> rt_at_grid{};
bool grid_reached = false;
u32 grid_n = 0;  // the subdivision count the set-up chose

// Draws one palette triangle with flag 0x1000 whose vertex 0 carries O4;
// true when it passed (the size 0x7fff0000 sends it to the grid), false when
// it was dropped.
bool facing(CpuContext* ctx, V p0, V p1, V p2, u32 flags = 0x1890) {
    vertex_put(0, 10, 10, p0.z, 0x10, p0.x, p0.y);
    vertex_put(1, 50, 10, p1.z, 0, p1.x, p1.y);
    vertex_put(2, 10, 50, p2.z, 0, p2.x, p2.y);
    poly_put(records, Poly{flags, {0, 1, 2, 2}, 0x00302010});
    mac1_at_colour = 0;
    grid_reached = false;
    seam_replace(mesh_colour_lookup_addr, [](CpuContext* c) { mac1_at_colour = s32(c->gte_data[gte_mac1]); });
    seam_replace(mesh_grid_setup_addr, [](CpuContext* c) {
        grid_reached = true;
        for (u32 i = 0; i < 9; i++) rt_at_grid[i] = gte_matrix_element(c, gte_rt, i);
        mesh_grid_setup(c);
        grid_n = c->r[kit::a2];
    });
    draw(ctx, 1);
    seam_clear();
    return grid_reached;
}

}  // namespace

TEST(MeshFacing, TripleProductDecides) {
    struct Case {
        const char* what;
        V p0, p1, p2;
        s32 mac1;  // the triple product (its sign decides)
        bool passes;
    } cases[] = {
        {"rescaled cross product", {100, 0, 500}, {0, 100, 500}, {-100, -100, 500}, 7500000, true},
        {"swapped", {0, 100, 500}, {100, 0, 500}, {-100, -100, 500}, -7500000, false},
        {"on a plane through the camera", {0, 10, 500}, {0, -30, 400}, {0, 50, 300}, 0, true},
        {"no rescaling", {10, 0, 100}, {0, 10, 100}, {-10, -10, 100}, 30000, true},
        // Clamped instead of scaled, N would point the other way here.
        {"rescaling keeps the direction", {100, 0, 500}, {0, 100, 500}, {-5, -5, -40}, 50000, true},
        {"a drop beside it", {100, 0, 500}, {0, 100, 500}, {-5, -5, -60}, -50000, false},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = mesh_machine();
        EXPECT_EQ(facing(ctx, c.p0, c.p1, c.p2), c.passes) << c.what;
        EXPECT_EQ(s32(c.passes ? mac1_at_colour : s32(ctx->gte_data[gte_mac1])), c.mac1) << c.what;
        // Row 1 of RT is P2, R21 the high half of vertex 2's clip word,
        // R22 = y0, R23 = 0, R33 = z0 (when the grid starts, for a pass).
        std::array<s32, 9> rt{};
        for (u32 i = 0; i < 9; i++) rt[i] = c.passes ? rt_at_grid[i] : gte_matrix_element(ctx, gte_rt, i);
        EXPECT_EQ(rt[0], c.p2.x) << c.what;
        EXPECT_EQ(rt[1], c.p2.y) << c.what;
        EXPECT_EQ(rt[2], c.p2.z) << c.what;
        EXPECT_EQ(rt[3], s16(0xff00)) << c.what;
        EXPECT_EQ(rt[4], c.p0.y) << c.what;
        EXPECT_EQ(rt[5], 0) << c.what;
        EXPECT_EQ(rt[8], c.p0.z) << c.what;
        if (c.passes) EXPECT_EQ(grid_n, 7u) << c.what;  // the size 0x7fff0000 gives n = 7
    }
}

// Without flag 0x1000 the polygon is dropped untested; O6 chooses the test
// as O4 does.
TEST(MeshFacing, FlagAndOutcodes) {
    CpuContext* ctx = mesh_machine();
    ctx->gte_ctrl[gte_rt] = 0x5555;
    EXPECT_FALSE(facing(ctx, {100, 0, 500}, {0, 100, 500}, {-100, -100, 500}, 0x0890));
    EXPECT_EQ(ctx->gte_ctrl[gte_rt], 0x5555u);
    EXPECT_EQ(ram_read32(prims), 0u);

    ctx = mesh_machine();
    vertex_put(1, 50, 10, 500, 0x40, 0, 100);
    vertex_put(0, 10, 10, 500, 0, 100, 0);
    vertex_put(2, 10, 50, 500, 0, -100, -100);
    poly_put(records, Poly{0x1090, {1, 0, 2, 2}, 0x00302010});  // P0 and P1 swapped: faces away
    draw(ctx, 1);
    EXPECT_EQ(s32(ctx->gte_data[gte_mac1]), -7500000);
    EXPECT_EQ(ram_read32(prims + 4), 0u);
}
