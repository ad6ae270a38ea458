// Model part preparation: box words, vertex and polygon references as byte
// offsets, texture words, part flags, the placed objects' chain; a file whose
// parts run past its heap block, or whose polygon is shorter than the words
// it holds, is left untouched.
#include <vector>

#include "game/world/model_parts.h"
#include "tests/game/world/world_machine.h"
#include "tests/support/world_model_set.h"

using namespace world_test;

namespace {

constexpr u32 base = 0x80100000;
constexpr u32 resource = 0x800f0000;  // a texture resource record

// The file's heap header: its payload runs to `end`.
void block_put(const world_set::Laid& l, u32 end) { ram_write32(l.file - 4, (end - l.file) << 4); }

void resource_put() {
    ram_write8(resource, 0x10);  // u
    ram_write8(resource + 1, 0x20);  // v
    ram_write16(resource + 2, 0x7c01);  // CLUT
    ram_write16(resource + 6, 0x001d);  // TPAGE
    ram_write32(resource + 12, 0xe2012345);  // window word
}

// A polygon's words as the file gives them.
void polygon_put(u32 p, u32 flags, u16 v0, u16 v1, u16 v2, u16 v3, u32 colour, u16 normal, u16 pflags) {
    ram_write32(p, (ram_read32(p) & 0xffff0000u) | flags);
    ram_write16(p + 4, v0);
    ram_write16(p + 6, v1);
    ram_write16(p + 8, v2);
    ram_write16(p + 10, v3);
    ram_write32(p + 12, colour);
    ram_write16(p + 16, normal);
    ram_write16(p + 18, pflags);
}

void uvs_put(u32 p, u16 uv0, u16 uv1, u16 uv2, u16 uv3) {
    ram_write32(p + 20, resource);
    ram_write16(p + 24, uv0);
    ram_write16(p + 26, uv1);
    ram_write16(p + 28, uv2);
    ram_write16(p + 30, uv3);
}

world_set::Set two_parts() {
    world_set::Set s;
    s.parts = {{2, 1, {{36}, {36}, {36}, {36}}}, {0, 0, {}}};
    s.objects = {{0, 0}, {0, 1}, {0x8000, 0}};
    return s;
}

}  // namespace

TEST(ModelPartsPrepare, PartsPolygonsAndPlacedObjectsTakeTheirDrawingForm) {
    CpuContext* ctx = world_machine();
    resource_put();
    const world_set::Laid l = world_set::lay_out(two_parts(), base);
    block_put(l, l.end);
    const u32 p = l.parts[0], q = l.parts[1];
    ram_write32(p, 0x100);  // a flag from the file
    // Box words: 1/4096, 0 and 4096; part 1's box is already converted.
    ram_write32(p + 20, 1);
    ram_write32(p + 24, 0);
    ram_write32(p + 28, 4096);
    ram_write32(q, 0x08);
    ram_write32(q + 20, 0x1234);
    // Vertex 0 with flag 2 (its +2 moves to +0 as a byte offset), vertex 1 without.
    ram_write16(p + 32, 7), ram_write16(p + 34, 5), ram_write16(p + 38, 2);
    ram_write16(p + 40, 7), ram_write16(p + 42, 5), ram_write16(p + 46, 0);
    const std::vector<u32>& g = l.polygons[0];
    // Textured with the image's origin; textured in a window; kind 1; flat.
    polygon_put(g[0], 0x03, 0, 1, 1, 1, 0xaa112233, 0, 0x0001);
    uvs_put(g[0], 0x0102, 0x0304, 0x0506, 0x0708);
    polygon_put(g[1], 0x23 | 0x80, 1, 0, 1, 0, 0xbb112233, 0, 0x0003);
    uvs_put(g[1], 0x0102, 0x0304, 0x0506, 0x0708);
    polygon_put(g[2], 0x01 | 0x800, 0, 1, 0, 1, 0xcc112233, 0, 0x0001);
    uvs_put(g[2], 0x0102, 0x0304, 0x0506, 0x0708);
    polygon_put(g[3], 0x10 | 0x40 | 0x80 | 0x1000, 0, 1, 1, 0, 0xdd112233, 0, 0x0005);

    EXPECT_EQ(run(ctx, model_parts_prepare_addr, 5), 1u);

    // Boxes: low half e = ceil(v / 4096), high half -e.
    EXPECT_EQ(ram_read32(p + 20), 0xffff0001u);
    EXPECT_EQ(ram_read32(p + 24), 0u);
    EXPECT_EQ(ram_read32(p + 28), 0xffff0001u);
    EXPECT_EQ(ram_read32(q + 20), 0x1234u);
    // Vertices.
    EXPECT_EQ(ram_read16(p + 32), 40u);
    EXPECT_EQ(ram_read16(p + 34), 0u);
    EXPECT_EQ(ram_read16(p + 40), 7u);
    EXPECT_EQ(ram_read16(p + 42), 5u);
    // Polygon 0: offsets x 8, 0x80 toggled on, colour's top byte gone, the
    // origin 0x2010 added to each coordinate.
    EXPECT_EQ(ram_read16(g[0]), 0x83u);
    EXPECT_EQ(ram_read16(g[0] + 6), 8u);
    EXPECT_EQ(ram_read32(g[0] + 12), 0x00112233u);
    EXPECT_EQ(ram_read32(g[0] + 20), 0x7c01u << 16 | 0x2112u);
    EXPECT_EQ(ram_read32(g[0] + 24), 0x001du << 16 | 0x2314u);
    EXPECT_EQ(ram_read32(g[0] + 28), 0x2718u << 16 | 0x2516u);
    // Polygon 1: 0x80 toggled off, coordinates kept, the window word at +32.
    EXPECT_EQ(ram_read16(g[1]), 0x23u);
    EXPECT_EQ(ram_read32(g[1] + 20), 0x7c01u << 16 | 0x0102u);
    EXPECT_EQ(ram_read32(g[1] + 28), 0x0708u << 16 | 0x0506u);
    EXPECT_EQ(ram_read32(g[1] + 32), 0xe2012345u);
    // Polygon 2, kind 1: the resource address and coordinates stay; 0x800 keeps the colour.
    EXPECT_EQ(ram_read32(g[2] + 12), 0xcc112233u);
    EXPECT_EQ(ram_read32(g[2] + 20), resource);
    EXPECT_EQ(ram_read16(g[2] + 24), 0x0102u);
    // Polygon 3: 0x40 keeps 0x80; 0x10 copies +8 into +10.
    EXPECT_EQ(ram_read16(g[3]), 0x10u | 0x40 | 0x80 | 0x1000);
    EXPECT_EQ(ram_read16(g[3] + 10), 8u);
    // Part flags: every polygon has bit 0 of +18 (0x10), some have 0x40 or
    // 0x80 (no 0x20), one has 0x1000 (0x40), the box done (0x08).
    EXPECT_EQ(ram_read32(p), 0x100u | 0x08 | 0x10 | 0x40);
    // A part without polygons: 0x10 and 0x20.
    EXPECT_EQ(ram_read32(q), 0x08u | 0x10 | 0x20);
    // Placed objects: chained, told their set, flag 0x20 from their part's 0x10.
    for (u32 k = 0; k < 3; k++) {
        EXPECT_EQ(ram_read32(l.objects[k] + 28), k < 2 ? l.objects[k + 1] : 0u);
        EXPECT_EQ(ram_read8(l.objects[k] + 27), 5u);
        EXPECT_EQ(ram_read8(l.objects[k] + 26), 0u);
    }
    EXPECT_EQ(ram_read16(l.objects[0]), 0x20u);
    EXPECT_EQ(ram_read16(l.objects[2]), 0x8020u);
}

TEST(ModelPartsPrepare, NoPartsStillLinkTheObjectsAndNoObjectsWriteNoLink) {
    for (const s32 count : {0, -1}) {
        CpuContext* ctx = world_machine();
        world_set::Set s = two_parts();
        const world_set::Laid l = world_set::lay_out(s, base);
        block_put(l, l.end);
        ram_write32(ram_read32(l.record + 16) - 4, u32(count));
        ram_write32(l.parts[0] + 20, 4096);
        run(ctx, model_parts_prepare_addr, 5);
        EXPECT_EQ(ram_read32(l.parts[0] + 20), 4096u) << count;
        EXPECT_EQ(ram_read32(l.objects[0] + 28), l.objects[1]) << count;
    }
    CpuContext* ctx = world_machine();
    world_set::Set s = two_parts();
    s.objects.clear();
    const world_set::Laid l = world_set::lay_out(s, base);
    block_put(l, l.end);
    ram_write32(l.file + 12 + 28, 0x5555);
    EXPECT_EQ(run(ctx, model_parts_prepare_addr, 5), 1u);
    EXPECT_EQ(ram_read32(l.file + 12 + 28), 0x5555u);
}

// A file cut short inside its last polygon, or a textured polygon shorter
// than its texture words, would have the routine write past the file or over
// the next record: nothing is converted, and the log names the set.
TEST(ModelPartsPrepare, AFileRunningPastItsBlockIsLeftAsItIs) {
    for (const int fault : {0, 1, 2}) {
        CpuContext* ctx = world_machine();
        const world_set::Laid l = world_set::lay_out(two_parts(), base);
        for (u32 i = 0; i < 8; i++) ram_write8(l.record + i, "HALL\0\0\0\0"[i]);
        const u32 last = l.polygons[0][3];
        if (fault == 0) block_put(l, last + 20);  // the last polygon's 36 bytes reach past
        if (fault == 1) {
            block_put(l, l.end);
            polygon_put(l.polygons[0][3], 0x03, 0, 0, 0, 0, 0, 0, 0);
            ram_write16(last + 2, 24);
        }
        if (fault == 2) block_put(l, l.file + 12 + 36 * 2);  // the third placed object
        ram_write32(l.parts[0] + 20, 4096);
        std::vector<u32> before;
        for (u32 a = l.file; a < l.end; a += 4) before.push_back(ram_read32(a));
        testing::internal::CaptureStderr();
        EXPECT_EQ(run(ctx, model_parts_prepare_addr, 5), 0u) << fault;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("model set \"HALL\""), std::string::npos) << log;
        std::vector<u32> after;
        for (u32 a = l.file; a < l.end; a += 4) after.push_back(ram_read32(a));
        EXPECT_EQ(after, before) << fault;
    }
}
