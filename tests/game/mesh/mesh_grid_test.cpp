// Subdivided polygons: the grid drivers' packet chains for every kind, their
// sizes at n = 2 and n = 7, cells dropped by a shared outcode, the strip
// routines' calls and a strip that finds the primitive area full in the
// middle of a row, which finishes the whole call.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/mesh/mesh_grid_leaves.h"
#include "runtime/gte_registers.h"
#include "tests/game/mesh/mesh_machine.h"
#include "tests/support/call_trace.h"

using namespace mesh_test;

namespace {

constexpr u32 tex0 = 0x7f801020, tex1 = 0x00053040, tex2 = 0x60504030;

// A polygon whose screen words (for the loop's culling and size) and view
// positions (for the grid points) are given apart; H = z = 100, so a grid
// point lands on its view x and y.
struct Shape {
    s32 sx[4], sy[4];  // screen words
    s16 vx[4], vy[4];  // view positions
};

const Shape small = {{0, 64, 0, 64}, {0, 0, 64, 64}, {0, 64, 0, 64}, {0, 0, 64, 64}};  // n = 2
const Shape large = {{-1000, 1000, -1000, 1000}, {-1000, -1000, 1000, 1000},             // n = 7
                     {0, 448, 0, 448}, {0, 0, 224, 224}};

CpuContext* grid_machine(const Shape& s, u32 flags, u32 colour = 0x00302010) {
    CpuContext* ctx = mesh_machine();
    gte_ctc2(ctx, gte_h, 100);
    for (u32 k = 0; k < 4; k++) vertex_put(k, s.sx[k], s.sy[k], 100, 0, s.vx[k], s.vy[k]);
    const bool triangle = flags & mesh::flag_triangle;
    poly_put(records, Poly{flags, {0, 1, 2, triangle ? 2u : 3u}, colour, 0, {tex0, tex1, tex2}});
    return ctx;
}

u32 code_of(const DecodedPacket& p) { return p.words[0] >> 24; }

// Each packet's tag links to the next one in memory; the last one to the
// entry's previous link (entry 24's address).
void expect_chain_in_memory_order(const std::vector<DecodedPacket>& chain, const char* what) {
    for (size_t i = 0; i + 1 < chain.size(); i++)
        EXPECT_EQ(chain[i + 1].address, chain[i].address + 4 + 4 * chain[i].length) << what << " packet " << i;
    if (!chain.empty()) EXPECT_EQ(ram_read32(chain.back().address) & 0x00ffffff, (ot + 4 * 24) & 0x00ffffff) << what;
}

}  // namespace

// n = 2: a triangle becomes a quad and two triangles, a quad four quads; the
// codes carry bit 3 for quads only, the clut and texture page ride in the
// first two texture words, and the whole chain hangs from the polygon's
// ordering-table entry in memory order.
TEST(MeshGrid, EveryKindAtTwoSubdivisions) {
    struct Case {
        const char* what;
        u32 flags, colour;
        std::vector<u32> codes;
    } cases[] = {
        {"flat triangle", 0x1090, 0x00302010, {0x28, 0x20, 0x20}},
        {"flat quad", 0x1080, 0x00302010, {0x28, 0x28, 0x28, 0x28}},
        {"textured triangle", 0x1091, 0x00302010, {0x2c, 0x24, 0x24}},
        {"textured quad", 0x1081, 0x00302010, {0x2c, 0x2c, 0x2c, 0x2c}},
        {"gouraud triangle", 0x1890, 0x04030201, {0x38, 0x30, 0x30}},
        {"gouraud quad", 0x1880, 0x04030201, {0x39, 0x39, 0x39, 0x39}},
        {"semi-transparent gouraud triangle, lit per vertex", 0x109c, 0x02302010, {0x3a, 0x32, 0x32}},
        {"gouraud textured triangle", 0x1891, 0x04030201, {0x3c, 0x34, 0x34}},
        {"gouraud textured quad", 0x1881, 0x04030201, {0x3d, 0x3d, 0x3d, 0x3d}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = grid_machine(small, c.flags, c.colour);
        const u32 v0 = draw(ctx, 1);
        const std::vector<DecodedPacket> chain = ot_walk(ctx, ot);
        ASSERT_EQ(chain.size(), c.codes.size()) << c.what;
        std::vector<u32> codes;
        u32 triangles = 0;
        for (const DecodedPacket& p : chain) {
            codes.push_back(code_of(p));
            EXPECT_EQ(p.entry, 25u) << c.what;
            triangles += u32(p.prims.size());
        }
        EXPECT_EQ(codes, c.codes) << c.what;
        EXPECT_EQ(triangles, c.codes.size() == 3 ? 4u : 8u) << c.what;
        EXPECT_EQ(chain.front().address, prims) << c.what;
        EXPECT_EQ(v0, (chain.back().address + 4 + 4 * chain.back().length) & 0x00ffffff) << c.what;
        expect_chain_in_memory_order(chain, c.what);
        // The first packet starts at vertex 0; the last one's bottom corner
        // is vertex 2 (a triangle) or vertex 3 (a quad).
        EXPECT_EQ(chain.front().prims[0].v[0].x, 0) << c.what;
        EXPECT_EQ(chain.front().prims[0].v[0].y, 0) << c.what;
        const bool triangle = c.codes.size() == 3;
        const GpuVertex& corner = triangle ? chain.back().prims[0].v[1] : chain.back().prims.back().v[2];
        EXPECT_EQ(corner.x, triangle ? 0 : 64) << c.what;
        EXPECT_EQ(corner.y, 64) << c.what;
        if (c.flags & mesh::flag_textured) {
            const bool gouraud = c.flags & mesh::flag_palette;
            for (const DecodedPacket& p : chain) {
                const u32 stride = gouraud ? 3 : 2, first = 2;
                const bool quad = p.words[0] & 0x08000000;
                EXPECT_EQ(p.words[first] >> 16, 0x7f80u) << c.what;              // clut
                EXPECT_EQ(p.words[first + stride] >> 16, 0x0025u) << c.what;     // page and mode
                EXPECT_EQ(p.words[first + 2 * stride] >> 16, 0u) << c.what;
                if (quad) EXPECT_EQ(p.words[first + 3 * stride] >> 16, 0u) << c.what;
            }
        }
    }
}

// n = 7: 49 quads for a quad, 21 quads and 7 triangles for a triangle, rows
// from vertex 0's edge, the row-end triangle last in each row.
TEST(MeshGrid, SevenSubdivisions) {
    {
        CpuContext* ctx = grid_machine(large, 0x1080);
        draw(ctx, 1);
        const std::vector<DecodedPacket> chain = ot_walk(ctx, ot);
        ASSERT_EQ(chain.size(), 49u);
        for (const DecodedPacket& p : chain) EXPECT_EQ(code_of(p), 0x28u);
        expect_chain_in_memory_order(chain, "quad");
        // Packet 7r + c starts at cell (r, c), at (64c, 32r) less the
        // weights' rounding (4096 / 7 taken as 585).
        EXPECT_EQ(chain[3 * 7 + 4].prims[0].v[0].x, 255);
        EXPECT_EQ(chain[3 * 7 + 4].prims[0].v[0].y, 95);
    }
    {
        CpuContext* ctx = grid_machine(large, 0x1090);
        draw(ctx, 1);
        const std::vector<DecodedPacket> chain = ot_walk(ctx, ot);
        ASSERT_EQ(chain.size(), 28u);
        std::vector<u32> codes;
        for (const DecodedPacket& p : chain) codes.push_back(code_of(p));
        std::vector<u32> expected;
        for (u32 r = 0; r < 7; r++) {
            expected.insert(expected.end(), 6 - r, 0x28);
            expected.push_back(0x20);
        }
        EXPECT_EQ(codes, expected);
        expect_chain_in_memory_order(chain, "triangle");
    }
}

// A cell is dropped only when all four corners are at x >= 512 (bit 14); one
// with three there is drawn. With every cell dropped the table is untouched
// and v0 is back where the polygon's packet began.
TEST(MeshGrid, CellsDroppedByASharedOutcode) {
    // Screen words a quarter of the view positions keep n = 2.
    Shape s = {{125, 250, 132, 250}, {0, 0, 50, 50}, {500, 1000, 530, 1000}, {0, 0, 200, 200}};
    CpuContext* ctx = grid_machine(s, 0x1080);
    draw(ctx, 1);
    std::vector<DecodedPacket> chain = ot_walk(ctx, ot);
    ASSERT_EQ(chain.size(), 1u);  // cell (0, 0), with one corner at x = 500
    EXPECT_EQ(chain[0].prims[0].v[0].x, 500);

    s.vx[0] = 520;
    ctx = grid_machine(s, 0x1080);
    const u32 v0 = draw(ctx, 1);
    EXPECT_EQ(v0, prims & 0x00ffffff);
    EXPECT_EQ(ram_read32(engine::prim_pointer), prims & 0x00ffffff);
    for (u32 e = 0; e < 4096; e++)
        ASSERT_EQ(ram_read32(ot + 4 * e), e == 0 ? 0x00ffffffu : ((ot + 4 * (e - 1)) & 0x00ffffff)) << e;
}

// The drivers call the grid leaves and, once per row, the strip routine: by
// JAL for quads, by BGEZAL for triangles, which links even when the row has
// no quad. A strip run with t9 = 0 draws one quad and returns to its site + 8.
TEST(MeshGrid, DriverCallsAndStripReturns) {
    const std::set<u32> driver_callees = {mesh_grid_setup_addr, mesh_grid_first_half_addr,
                                          mesh_grid_second_half_addr, mesh_grid_edges_triangle_addr,
                                          mesh_grid_edges_quad_addr, mesh_strip_flat_addr};
    auto driver_calls = [&] {
        std::vector<std::pair<u32, u32>> calls;
        for (const auto& c : call_trace_returns())
            if (driver_callees.count(c.first)) calls.push_back(c);
        return calls;
    };
    CpuContext* ctx = grid_machine(small, 0x1090);
    call_trace_start();
    draw(ctx, 1);
    EXPECT_EQ(driver_calls(), (std::vector<std::pair<u32, u32>>{
                                  {mesh_grid_setup_addr, 0x80082808},
                                  {mesh_grid_first_half_addr, 0x80082810},
                                  {mesh_grid_edges_triangle_addr, 0x80082820},
                                  {mesh_strip_flat_addr, 0x80082864},  // row 0: one quad
                              }));  // row 1: t9 = -1, no call
    EXPECT_EQ(ctx->r[kit::ra], test_return);

    ctx = grid_machine(small, 0x1080);
    call_trace_start();
    draw(ctx, 1);
    EXPECT_EQ(driver_calls(), (std::vector<std::pair<u32, u32>>{
                                  {mesh_grid_setup_addr, 0x800828bc},
                                  {mesh_grid_first_half_addr, 0x800828c4},
                                  {mesh_grid_second_half_addr, 0x800828cc},
                                  {mesh_grid_edges_quad_addr, 0x800828e0},
                                  {mesh_strip_flat_addr, 0x80082918},
                                  {mesh_strip_flat_addr, 0x80082918},
                              }));

    // The flat strip alone, one quad of cells (0, 0)-(1, 1).
    ctx = mesh_machine();
    const u32 cells[4] = {xy(0, 0), xy(0, 8), xy(8, 0), xy(8, 8)};  // upper, lower of two columns
    for (u32 i = 0; i < 4; i++) scratch_write32(mesh::scratch + (i & 1) * 128 + (i >> 1) * 16, cells[i]);
    ctx->r[kit::v0] = prims & 0x00ffffff;
    ctx->r[kit::at] = prim_end & 0x00ffffff;
    ctx->r[kit::a0] = mesh::scratch;
    ctx->r[kit::s6] = mesh::grid_outcodes;
    ctx->r[kit::s5] = 0;
    ctx->r[kit::t9] = 0;
    ctx->r[kit::t1] = cells[0];
    ctx->r[kit::t4] = cells[1];
    ctx->r[kit::t3] = 0x28302010;
    ctx->r[kit::ra] = 0x80082918;
    const u64 cycles = ctx->cycles;
    call_mips(ctx, mesh_strip_flat_addr);
    EXPECT_EQ(words_at(prims, 6),
              (std::vector<u32>{0x05000000 | ((prims + 24) & 0x00ffffff), 0x28302010, cells[0], cells[1], cells[2],
                                cells[3]}));
    EXPECT_EQ(ctx->r[kit::v0], (prims + 24) & 0x00ffffff);
    EXPECT_EQ(ctx->r[kit::a0], mesh::scratch + 16);
    EXPECT_EQ(ctx->r[kit::t9], 0xffffffffu);
    EXPECT_EQ(ctx->r[kit::s4], 24u);
    EXPECT_EQ(ctx->r[kit::ra], 0x80082918u);
    EXPECT_EQ((ctx->cycles - cycles) / 2, 3u + 9 + 7 + 2 + 2);
}

// The primitive area runs out inside row 1's strip: the eleven quads kept
// are linked as one chain, nothing is written after the failed test, the
// loop skips a record switched off, ends at the next drawable one, and the
// world drawing gets control back once with its registers and sp restored.
TEST(MeshGrid, StripOutOfSpaceFinishesTheCall) {
    CpuContext* ctx = grid_machine(large, 0x1080);
    ram_write32(engine::prim_limit, (prims + 100 + 24 * 10 + 4) & 0x00ffffff);  // at: room for quads 0-10
    poly_put(records + 36, Poly{0x0000, {0, 1, 2, 3}, 0x00302010});  // switched off
    poly_put(records + 72, Poly{0x0080, {0, 1, 2, 3}, 0x00302010});  // drawable
    for (u32 a = prims; a < prims + 0x1000; a += 4) ram_write32(a, 0xdeadbeef);
    for (u32 r = 16; r < 24; r++) ctx->r[r] = 0x1000 + r;
    ctx->r[kit::at] = 0x1234;
    const u32 sp = ctx->r[kit::sp];
    call_trace_start();
    const u32 v0 = draw(ctx, 3);
    u32 strips = 0;
    for (const auto& c : call_trace_returns()) strips += c.first == mesh_strip_flat_addr;
    EXPECT_EQ(strips, 2u);
    EXPECT_EQ(v0, (prims + 24 * 11) & 0x00ffffff);
    EXPECT_EQ(ram_read32(engine::prim_pointer), v0);
    EXPECT_EQ(ctx->r[kit::sp], sp);
    EXPECT_EQ(ctx->r[kit::ra], test_return);
    EXPECT_EQ(ctx->r[kit::at], 0x1234u);
    for (u32 r = 16; r < 24; r++) EXPECT_EQ(ctx->r[r], 0x1000 + r) << r;
    // The flat strip's command word at v0 + 4 comes before its test, and the
    // drawable record's vertex 0 at v0 + 8 before the loop's; nothing else.
    EXPECT_EQ(ram_read32(prims + 24 * 11 + 4), 0x28302010u);
    EXPECT_EQ(ram_read32(prims + 24 * 11 + 8), xy(-1000, -1000));
    for (u32 a = prims + 24 * 11 + 12; a < prims + 0x1000; a += 4)
        ASSERT_EQ(ram_read32(a), 0xdeadbeefu) << std::hex << a;
    const std::vector<DecodedPacket> chain = ot_walk(ctx, ot);
    ASSERT_EQ(chain.size(), 11u);
    std::set<u32> seen;
    for (const DecodedPacket& p : chain) EXPECT_TRUE(seen.insert(p.address).second);
    expect_chain_in_memory_order(chain, "cut short");
    EXPECT_EQ(chain[8].prims[0].v[0].x, 63);  // row 1's second quad, cell (1, 1)
    EXPECT_EQ(chain[8].prims[0].v[0].y, 31);
}
