// The transformed polygon classes: constructors, colour and texture setters,
// the transform of local vertices into world words on the GTE, and the solid
// whose fourth point rises along its triangle's normal.
#include <gtest/gtest.h>

#include "game/lights/polygons.h"
#include "tests/game/lights/light_classes_machine.h"

namespace {

using namespace classes_test;
namespace pg = polygon;

constexpr u32 o = 0x80140000, verts = 0x80160000;

void vertex_put(u32 i, s16 x, s16 y, s16 z) {
    ram_write16(verts + 8 * i, u16(x));
    ram_write16(verts + 8 * i + 2, u16(y));
    ram_write16(verts + 8 * i + 4, u16(z));
}

u32 flat(CpuContext* ctx, u32 count) {
    lobjs::object_put(o, 0, 192);
    vertex_put(0, 1, 2, 3);
    vertex_put(1, -4, 5, -6);
    vertex_put(2, 7, -8, 9);
    vertex_put(3, 10, 11, -12);
    if (count == 4) return run_args(ctx, lobj_kind_1d38_create4_addr, {o, verts, verts + 8, verts + 16}, {verts + 24});
    return run(ctx, lobj_kind_1d38_create3_addr, o, verts, verts + 8, verts + 16);
}

TEST(FlatPolygon, ConstructorsCopyTheirVertices) {
    for (u32 count : {3u, 4u}) {
        CpuContext* ctx = classes_machine();
        EXPECT_EQ(flat(ctx, count), o);
        EXPECT_EQ(ram_read32(o + 68), pg::flat_class);
        EXPECT_EQ(ram_read8(o + pg::vertex_code), count == 4 ? 6u : 5u);
        EXPECT_EQ(half(o + pg::local + 8), -4);
        EXPECT_EQ(half(o + pg::local + 16 + 4), 9);
        EXPECT_EQ(half(o + pg::local + 24 + 4), count == 4 ? -12 : 0);
        EXPECT_EQ(lobjs::list_of(pg::flat_list), std::vector<u32>{o});
    }
}

// With no rotation the world vertices are the local ones moved by the
// position's whole units; three vertices leave the fourth's words alone.
TEST(FlatPolygon, TransformIntoWorldWords) {
    for (u32 count : {3u, 4u}) {
        CpuContext* ctx = classes_machine();
        flat(ctx, count);
        ram_write32(o + 24, 100 << 12);
        ram_write32(o + 28, u32(-50) << 12);
        ram_write32(o + 32, 7 << 12);
        for (u32 i = 0; i < 12; i += 4) ram_write32(o + pg::world + 36 + i, 0x77777777);
        run(ctx, lobj_kind_1d38_transform_addr, o);
        const s32 expect[4][3] = {{101, -48, 10}, {96, -45, 1}, {107, -58, 16}, {110, -39, -5}};
        for (u32 v = 0; v < count; v++)
            for (u32 k = 0; k < 3; k++) EXPECT_EQ(word(o + pg::world + 12 * v + 4 * k), expect[v][k]) << v << k;
        if (count == 3)
            for (u32 i = 0; i < 12; i += 4) EXPECT_EQ(ram_read32(o + pg::world + 36 + i), 0x77777777u);
    }
}

// A quarter turn about y keeps y and carries x into z.
TEST(FlatPolygon, TransformTurnsByTheAngles) {
    CpuContext* ctx = classes_machine();
    flat(ctx, 3);
    vertex_put(0, 0, 0, 0);
    lobjs::object_put(o, 0, 192);
    run(ctx, lobj_kind_1d38_create3_addr, o, verts, verts, verts);
    ram_write16(o + pg::local, 100);
    ram_write16(o + pg::local + 2, 30);
    ram_write16(o + pg::angles + 2, 1024);
    run(ctx, lobj_kind_1d38_transform_addr, o);
    EXPECT_EQ(word(o + pg::world), 0);
    EXPECT_EQ(word(o + pg::world + 4), 30);
    EXPECT_EQ(std::abs(word(o + pg::world + 8)), 100);
}

TEST(FlatPolygon, ColourAndTextureSetters) {
    CpuContext* ctx = classes_machine();
    flat(ctx, 4);
    run_args(ctx, lobj_kind_1d38_rgb3_set_addr, {o, 0x101, 0x102, 0x103}, {4, 5, 6, 7, 8, 9});
    EXPECT_EQ(half(o + pg::shading), 1);
    EXPECT_EQ(ram_read32(o + pg::colours), 0x030201u);
    EXPECT_EQ(ram_read32(o + pg::colours + 4), 0x060504u);
    EXPECT_EQ(ram_read32(o + pg::colours + 8), 0x090807u);
    run(ctx, lobj_kind_1d38_rgb_set_addr, o, 0x21, 0x22, 0x23);
    EXPECT_EQ(half(o + pg::shading), 0);
    EXPECT_EQ(ram_read32(o + pg::colours), 0x232221u);
    EXPECT_EQ(ram_read32(o + pg::colours + 4), 0x060504u);  // left as they were
    EXPECT_EQ(ram_read32(o + pg::colours + 8), 0x090807u);
    run_args(ctx, lobj_kind_1d38_rgb4_set_addr, {o, 1, 2, 3}, {4, 5, 6, 7, 8, 9, 10, 11, 12});
    EXPECT_EQ(ram_read32(o + pg::colours + 12), 0x0c0b0au);

    run_args(ctx, lobj_kind_1d38_uv4_set_addr, {o, 0x7fc0, 0x001f, 0x110}, {0x121, 0x132, 0x143, 0x154, 0x165, 0x176, 0x187});
    EXPECT_EQ(ram_read32(o + pg::texture), 0x7fc02110u);
    EXPECT_EQ(ram_read32(o + pg::texture + 4), 0x001f4332u);
    EXPECT_EQ(ram_read16(o + pg::texture + 8), 0x6554u);
    EXPECT_EQ(ram_read16(o + pg::texture + 10), 0x8776u);
}

TEST(FlatPolygon, Destroy) {
    for (u32 flags : {0u, 3u}) {
        CpuContext* ctx = classes_machine();
        std::vector<u32> freed;
        seam_replace(0x80032e30, [&](CpuContext* c) { freed.push_back(c->r[4]); });
        flat(ctx, 3);
        run(ctx, lobj_kind_1d38_destroy_addr, o, flags);
        EXPECT_TRUE(lobjs::list_of(pg::flat_list).empty());
        EXPECT_EQ(ram_read32(live_count), 0u);
        EXPECT_EQ(freed, flags & 1 ? std::vector<u32>{o} : std::vector<u32>{});
    }
}

// ---- The four-point solid --------------------------------------------------------

u32 solid(CpuContext* ctx, bool reversed) {
    lobjs::object_put(o, 0, 204);
    vertex_put(0, 0, 0, 0);
    vertex_put(1, 100, 0, 0);
    vertex_put(2, 0, 100, 0);
    return run(ctx, lobj_kind_1d20_create_addr, o, verts, reversed ? verts + 16 : verts + 8,
               reversed ? verts + 8 : verts + 16);
}

// (point 3 - point 1) x (point 2 - point 1) = (0, 0, -10000) for this
// winding, made 4096 long as a fixed-point vector (its length from the
// components >> 12: -10000 / 3): the apex rises (128 + 32) x that / 4096
// units down z; for the opposite winding up z (10000 / 2, the shift being
// arithmetic).
TEST(Solid, TheApexRisesAlongTheNormalOnTheWindingsSide) {
    for (bool reversed : {false, true}) {
        CpuContext* ctx = classes_machine();
        Randoms r{{32}, {}};
        randoms_install(r);
        EXPECT_EQ(solid(ctx, reversed), o);
        EXPECT_EQ(r.ranges, std::vector<u32>{96});
        EXPECT_EQ(ram_read32(o + 68), pg::solid_class);
        EXPECT_EQ(ram_read8(o + pg::vertex_code), 6u);
        EXPECT_EQ(half(o + pg::solid_local + 8), reversed ? 0 : 100);
        EXPECT_EQ(half(o + pg::solid_apex), 0);
        EXPECT_EQ(half(o + pg::solid_apex + 2), 0);
        EXPECT_EQ(half(o + pg::solid_apex + 4), reversed ? 195 : -131);
        EXPECT_EQ(lobjs::list_of(pg::solid_list), std::vector<u32>{o});
    }
}

TEST(Solid, FaceColoursTakeThreeRandomNumbers) {
    CpuContext* ctx = classes_machine();
    Randoms r{{0, 0, 0}, {}};
    randoms_install(r);
    solid(ctx, false);
    r.ranges.clear();
    r.answers = {4095, 2048, 0, 999};
    run(ctx, lobj_kind_1d20_rgb_set_addr, o, 0x1c8, 0x64, 0xff);
    EXPECT_EQ(r.ranges, (std::vector<u32>{4096, 4096, 4096}));
    EXPECT_EQ(ram_read32(o + pg::solid_colour), 0xff64c8u);
    EXPECT_EQ(ram_read32(o + pg::solid_face_colours), 0xfe63c7u);
    EXPECT_EQ(ram_read32(o + pg::solid_face_colours + 4), 0x7f3264u);
    EXPECT_EQ(ram_read32(o + pg::solid_face_colours + 8), 0u);
    EXPECT_EQ(r.answers, std::deque<u32>{999});
}

TEST(Solid, TransformAllFourPointsAndTexture) {
    CpuContext* ctx = classes_machine();
    solid(ctx, false);
    ram_write32(o + 24, 10 << 12);
    run(ctx, lobj_kind_1d20_transform_addr, o);
    EXPECT_EQ(word(o + pg::solid_world), 10);
    EXPECT_EQ(word(o + pg::solid_world + 12), 110);
    EXPECT_EQ(word(o + pg::solid_world + 24 + 4), 100);
    EXPECT_EQ(word(o + pg::solid_world + 36), 10);
    EXPECT_EQ(word(o + pg::solid_world + 36 + 8), half(o + pg::solid_apex + 4));

    run_args(ctx, lobj_kind_1d20_uv_set_addr, {o, 0x7fc0, 0x1f, 1}, {2, 3, 4, 5, 6});
    EXPECT_EQ(ram_read32(o + pg::solid_texture), 0x7fc00201u);
    EXPECT_EQ(ram_read32(o + pg::solid_texture + 4), 0x001f0403u);
    EXPECT_EQ(ram_read16(o + pg::solid_texture + 8), 0x0605u);
}

TEST(Solid, Destroy) {
    CpuContext* ctx = classes_machine();
    solid(ctx, false);
    run(ctx, lobj_kind_1d20_destroy_addr, o, 0);
    EXPECT_TRUE(lobjs::list_of(pg::solid_list).empty());
    EXPECT_EQ(ram_read32(live_count), 0u);
}

}  // namespace
