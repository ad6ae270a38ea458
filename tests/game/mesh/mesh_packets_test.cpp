// The mesh routine's packets: the eight kinds under the palette, light,
// texture, semi-transparency and texture-window flags, as words at the
// primitive pointer, as the ordering table links them and as the GPU's own
// decoder reads them.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/mesh/mesh_machine.h"

using namespace mesh_test;

namespace {

constexpr u32 xy0 = 0x000a000a, xy1 = 0x000a0032, xy2 = 0x0032000a, xy3 = 0x00320032;
constexpr u32 colour = 0x00302010, palette = 0x04030201;
constexpr u32 tex0 = 0x7f801020, tex1 = 0x00053040, tex2 = 0x60504030;
constexpr u32 tex1_mode = 0x00253040;  // flag 0x80 adds 0x200000
constexpr u32 window = 0xe2000421;

struct Case {
    const char* what;
    u32 flags;
    std::vector<u32> words;  // after the tag
    u32 wrapper;             // 0, or the wrapper packet's first word (E1h or E2h)
    u32 triangles;
};

const Case cases[] = {
    {"flat triangle", 0x0090, {0x20302010, xy0, xy1, xy2}, 0, 1},
    {"flat quad", 0x0080, {0x28302010, xy0, xy1, xy2, xy3}, 0, 2},
    {"flat textured triangle", 0x0091, {0x24302010, xy0, tex0, xy1, tex1_mode, xy2, tex2}, 0, 1},
    {"flat textured quad", 0x0081,
     {0x2c302010, xy0, tex0, xy1, tex1_mode, xy2, tex2, xy3, 0x00006050}, 0, 2},
    {"gouraud triangle from the palette (RGBC's code byte 0)", 0x0890,
     {0x300a0908, xy0, 0x00121110, xy1, 0x001a1918, xy2}, 0, 1},
    {"gouraud quad from the palette (vertex 0's code byte 1)", 0x0880,
     {0x390a0908, xy0, 0x01121110, xy1, 0x011a1918, xy2, 0x01222120, xy3}, 0, 2},
    {"gouraud textured triangle", 0x0891,
     {0x340a0908, xy0, tex0, 0x00121110, xy1, tex1_mode, 0x001a1918, xy2, tex2}, 0, 1},
    {"gouraud textured quad", 0x0881,
     {0x3d0a0908, xy0, tex0, 0x01121110, xy1, tex1_mode, 0x011a1918, xy2, tex2, 0x01222120, xy3, 0x00006050}, 0, 2},
    {"one colour lit per vertex is gouraud", 0x008c,
     {0x38302010, xy0, 0x00181008, xy1, 0x000c0804, xy2, 0x00000000, xy3}, 0, 2},
    {"flat from the attribute table's texture words", 0x0092,
     {0x24302010, xy0, 0x7f801020, xy1, 0x00253040, xy2, 0x00005060}, 0, 1},
    {"gouraud ignores the attribute table's texture", 0x0892,
     {0x300a0908, xy0, 0x00121110, xy1, 0x001a1918, xy2}, 0, 1},
    {"fixed light words halve the colour", 0x0098, {0x20181008, xy0, xy1, xy2}, 0, 1},
    {"semi-transparent: command bit and a draw-mode packet", 0x00d0, {0x22302010, xy0, xy1, xy2}, 0xe1000220, 1},
    {"texture window: three more words and a wrapper", 0x00b1,
     {0x24302010, xy0, tex0, xy1, tex1_mode, xy2, tex2, 0, 0xe2000000, 0}, window, 1},
};

}  // namespace

TEST(MeshPackets, EveryKindWithItsWordsLinksAndDecoding) {
    for (const Case& c : cases) {
        CpuContext* ctx = mesh_machine();
        const bool triangle = c.flags & mesh::flag_triangle;
        const bool palette_colours = c.flags & mesh::flag_palette;
        poly_put(records, Poly{c.flags, {0, 1, 2, triangle ? 2u : 3u}, palette_colours ? palette : colour, 0,
                               {tex0, tex1, tex2}, window});
        // Light factors 1, 1/2, 1/4 and 0 for vertices 0-3, or texture words.
        for (u32 k = 0; k < 4; k++) {
            const s16 f = k == 3 ? 0 : s16(4096 >> k);
            attribute_put(k, f, f, f);
        }
        if (c.flags & mesh::flag_table_texture) {
            ram_write32(mesh::attributes + 4, 0x1020);
            ram_write32(mesh::attributes + 12, 0x3040);
            ram_write32(mesh::attributes + 20, 0x5060);
        }
        scratch_write32(mesh::work_clut_or, 0x7f800000);
        scratch_write32(mesh::work_page_or, 0x00050000);
        for (u32 a : {mesh::work_light_r, mesh::work_light_g, mesh::work_light_b}) scratch_write32(a, 2048);

        const u32 v0 = draw(ctx, 1);
        const u32 len = u32(c.words.size());
        const u32 entry = (triangle ? 140 : 160) / 4;
        EXPECT_EQ(words_at(prims + 4, len), c.words) << c.what;
        EXPECT_EQ(ram_read32(prims), len << 24 | ((ot + 4 * (entry - 1)) & 0x00ffffff)) << c.what;
        const u32 end = prims + 4 + 4 * len + (c.wrapper ? (c.wrapper >> 24 == 0xe1 ? 8 : 12) : 0);
        EXPECT_EQ(v0, end & 0x00ffffff) << c.what;
        EXPECT_EQ(ram_read32(engine::prim_pointer), v0) << c.what;

        const std::vector<DecodedPacket> chain = ot_walk(ctx, ot);
        ASSERT_EQ(chain.size(), c.wrapper ? 2u : 1u) << c.what;
        const DecodedPacket& poly = chain.back();
        EXPECT_EQ(poly.address, prims) << c.what;
        EXPECT_EQ(poly.entry, entry) << c.what;
        ASSERT_EQ(poly.prims.size(), c.triangles) << c.what;
        const DecodedPrim& t = poly.prims[0];
        EXPECT_EQ(t.v[0].x, 10) << c.what;
        EXPECT_EQ(t.v[1].x, 50) << c.what;
        EXPECT_EQ(t.v[2].y, 50) << c.what;
        EXPECT_EQ(t.v[0].r, c.words[0] & 0xff) << c.what;
        EXPECT_EQ(t.flags.gouraud, bool(c.words[0] & 0x10000000)) << c.what;
        EXPECT_EQ(t.flags.textured, bool(c.words[0] & 0x04000000)) << c.what;
        EXPECT_EQ(t.flags.semi, bool(c.words[0] & 0x02000000)) << c.what;
        if (c.triangles == 2) EXPECT_EQ(poly.prims[1].v[2].x, 50) << c.what;
        if (c.wrapper) {
            const DecodedPacket& wrap = chain.front();
            EXPECT_EQ(ram_read32(ot + 4 * entry), wrap.address & 0x00ffffff) << c.what;
            EXPECT_EQ(wrap.words[0], c.wrapper) << c.what;
            if (c.wrapper == window) {
                EXPECT_EQ(wrap.words, (std::vector<u32>{window, 0})) << c.what;
                EXPECT_EQ(wrap.draw.window_raw, window & 0xfffff) << c.what;
                EXPECT_EQ(poly.draw.window_raw, 0u) << c.what;  // reset after the polygon
            } else {
                EXPECT_EQ(wrap.words.size(), 1u) << c.what;
                EXPECT_EQ(wrap.draw.semi_mode, 1u) << c.what;
            }
        } else {
            EXPECT_EQ(ram_read32(ot + 4 * entry), prims & 0x00ffffff) << c.what;
        }
    }
}

// A quad whose first triangle (0, 1, 2) faces away but whose second (1, 2, 3)
// faces the viewer is drawn, with MAC0 = the second one's doubled area.
TEST(MeshPackets, QuadWithItsFirstHalfFacingAway) {
    CpuContext* ctx = mesh_machine();
    vertex_put(2, 30, 5, 140);
    poly_put(records, Poly{0x0080, {0, 1, 2, 3}, colour});
    draw(ctx, 1);
    EXPECT_EQ(ram_read32(prims + 4), 0x28302010u);
    EXPECT_EQ(s32(ctx->gte_data[gte_mac0]), 800);
    EXPECT_EQ(ot_walk(ctx, ot).size(), 1u);
}

// With flag 0x1000 a doubled screen area of 2048 is drawn whole and 2049
// is subdivided (n = 2: a quad and two triangles, the first packet's command
// the quad's); without the flag any size is drawn whole.
TEST(MeshPackets, SubdivisionBySize) {
    struct Case {
        u32 flags;
        s32 x1, y2;  // vertices (0, 0), (x1, 0), (0, y2)
        bool subdivides;
    } cases[] = {
        {0x1090, 64, 32, false},
        {0x1090, 683, 3, true},
        {0x0090, 683, 3, false},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = mesh_machine();
        vertex_put(0, 0, 0, 100);
        vertex_put(1, c.x1, 0, 100);
        vertex_put(2, 0, c.y2, 100);
        poly_put(records, Poly{c.flags, {0, 1, 2, 2}, colour});
        draw(ctx, 1);
        EXPECT_EQ(ram_read32(prims + 4), c.subdivides ? 0x28302010u : 0x20302010u) << c.x1;
        EXPECT_EQ(ot_walk(ctx, ot).size(), c.subdivides ? 3u : 1u) << c.x1;
        EXPECT_EQ(ram_read32(ot + 4 * 25), prims & 0x00ffffff) << c.x1;
    }
}

// The colour word's top byte is ORed into the command: 0x02 there makes the
// packet semi-transparent without flag 0x40 (and without a draw-mode packet).
TEST(MeshPackets, ColourCodeByteJoinsTheCommand) {
    CpuContext* ctx = mesh_machine();
    poly_put(records, Poly{0x0090, {0, 1, 2, 2}, 0x02302010});
    draw(ctx, 1);
    const std::vector<DecodedPacket> chain = ot_walk(ctx, ot);
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(chain[0].words[0], 0x22302010u);
    ASSERT_EQ(chain[0].prims.size(), 1u);
    EXPECT_TRUE(chain[0].prims[0].flags.semi);
}
