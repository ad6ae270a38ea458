// Textured quad light objects: the class on list 0x800ff444, its texture,
// corner, flag and colour setters, and the corners quad_orient places.
#include <gtest/gtest.h>

#include <array>

#include "game/models/resources.h"
#include "game/models/sprite_frames.h"
#include "game/object_core/lobj_core.h"
#include "game/object_core/quad.h"
#include "runtime/test_seam.h"
#include "tests/game/object_core/light_object_machine.h"

using namespace object_test;
using namespace light_test;

namespace {

using Vec = std::array<s32, 3>;

void vec_put(u32 at, Vec v) {
    for (u32 i = 0; i < 3; i++) ram_write32(at + 4 * i, u32(v[i]));
}
Vec vec_at(u32 at) { return {word(at), word(at + 4), word(at + 8)}; }

struct Corners {
    Vec c0, c1, c2, c3;
    bool operator==(const Corners&) const = default;
};
void PrintTo(const Corners& c, std::ostream* os) {
    for (const Vec& v : {c.c0, c.c1, c.c2, c.c3}) *os << "(" << v[0] << ", " << v[1] << ", " << v[2] << ") ";
}
Corners corners(u32 o) {
    return {vec_at(o + lo::quad_corner0), vec_at(o + lo::quad_corner1), vec_at(o + lo::quad_corner2),
            vec_at(o + lo::quad_corner3)};
}

constexpr u32 centre = 0x80160000;
constexpr u32 direction = 0x80160010;

// quad_orient with its fifth argument on the stack, as a caller passes it.
void orient(CpuContext* ctx, u32 o, Vec c, std::array<s16, 3> d, u32 w, u32 h) {
    vec_put(centre, c);
    for (u32 i = 0; i < 3; i++) ram_write16(direction + 2 * i, u16(d[i]));
    ctx->r[kit::sp] -= 24;
    ram_write32(ctx->r[kit::sp] + 16, h);
    run(ctx, quad_orient_addr, o, centre, direction, w);
    ctx->r[kit::sp] += 24;
}

}  // namespace

TEST(Quad, TheClassLinksIntoItsListWithTheNeutralColourAndUnlinksOnDestruction) {
    CpuContext* ctx = object_machine();
    const u32 a = run(ctx, lobj_alloc_addr, lo::quad_size);
    const u32 b = run(ctx, lobj_alloc_addr, lo::quad_size);
    EXPECT_EQ(run(ctx, lobj_list444_create_addr, a), a);
    EXPECT_EQ(run(ctx, lobj_list444_create_addr, b), b);
    EXPECT_EQ(ram_read32(a + lo::class_record), lo::quad_class);
    EXPECT_EQ(ram_read32(a + lo::quad_prim), 0x2c808080u);
    EXPECT_EQ(ram_read32(a + lo::quad_image), 0u);
    EXPECT_EQ(lobj_list(lo::list_444), (std::vector<u32>{b, a}));
    EXPECT_EQ(ram_read32(lo::live_count), 2u);
    const u32 used = heap_test::in_use(0);
    run(ctx, lobj_list444_destroy_addr, b, 3);
    EXPECT_EQ(lobj_list(lo::list_444), (std::vector<u32>{a}));
    EXPECT_EQ(ram_read32(lo::live_count), 1u);
    EXPECT_LT(heap_test::in_use(0), used);
    run(ctx, lobj_list444_destroy_addr, a, 0);
    EXPECT_EQ(ram_read32(lo::list_444), 0u);
    EXPECT_EQ(ram_read32(a + lo::class_record), lo::base_class);
}

TEST(Quad, TextureSettersTakeAFramesImageOrAResourceUnchecked) {
    CpuContext* ctx = object_machine();
    const u32 o = lobj_put(block(0), lo::quad_size);
    const u32 list = frame_list_put(0x80150000, 4, 0x80170000);
    ram_write32(lo::frame_list_table + 12, list);
    run(ctx, lobj_list444_texture_from_table_addr, o, 3, 2);
    EXPECT_EQ(ram_read32(o + lo::quad_image), 0x80170200u);
    run(ctx, lobj_list444_texture_from_table_addr, o, 3, 6);  // past the count: read as it lies
    EXPECT_EQ(ram_read32(o + lo::quad_image), ram_read32(list + 8 * 6 + 4));

    u32 asked_name = 0, asked_id = 0;
    seam_replace(sprite_frames_find_addr, [&](CpuContext* k) {
        asked_name = k->r[kit::a0];
        k->r[kit::v0] = list;
    });
    seam_replace(resource_find_addr, [&](CpuContext* k) {
        asked_id = k->r[kit::a0];
        k->r[kit::v0] = 0;
    });
    run(ctx, lobj_list444_texture_from_frames_addr, o, 0x800ff5f0, 1);
    EXPECT_EQ(asked_name, 0x800ff5f0u);
    EXPECT_EQ(ram_read32(o + lo::quad_image), 0x80170100u);
    run(ctx, lobj_list444_texture_set_addr, o, 0x1234);
    EXPECT_EQ(asked_id, 0x1234u);
    EXPECT_EQ(ram_read32(o + lo::quad_image), 0u);  // none found
    run(ctx, lobj_list444_image_set_addr, o, 0x80171234);
    EXPECT_EQ(ram_read32(o + lo::quad_image), 0x80171234u);
    EXPECT_EQ(ctx->r[29], 0x801fff00u);
}

TEST(Quad, CornersAreCopiedFromFourVectorsTheLastOnTheStack) {
    CpuContext* ctx = object_machine();
    const u32 o = lobj_put(block(0), lo::quad_size);
    const u32 v = 0x80150000;
    for (u32 k = 0; k < 4; k++) vec_put(v + 16 * k, {s32(k) + 1, -s32(k) - 1, s32(k) * 1000});
    ctx->r[kit::sp] -= 24;
    ram_write32(ctx->r[kit::sp] + 16, v + 48);
    run(ctx, lobj_list444_corners_set_addr, o, v, v + 16, v + 32);
    ctx->r[kit::sp] += 24;
    EXPECT_EQ(corners(o), (Corners{{1, -1, 0}, {2, -2, 1000}, {3, -3, 2000}, {4, -4, 3000}}));
    // A source that overlaps the corner it fills is read whole first.
    ctx->r[kit::sp] -= 24;
    ram_write32(ctx->r[kit::sp] + 16, o + lo::quad_corner3);
    run(ctx, lobj_list444_corners_set_addr, o, o + lo::quad_corner0 + 4, o + lo::quad_corner1, o + lo::quad_corner2);
    ctx->r[kit::sp] += 24;
    EXPECT_EQ(vec_at(o + lo::quad_corner0), (Vec{-1, 0, 0}));
}

TEST(Quad, FlagAndColourSettersKeepTheRest) {
    CpuContext* ctx = object_machine();
    const u32 o = lobj_put(block(0), lo::quad_size);
    ram_write8(o + lo::quad_flags, 0x81);
    EXPECT_EQ(run(ctx, lobj_list444_flags_set_addr, o, 4), 0x85u);
    EXPECT_EQ(run(ctx, lobj_list444_flags_clear_addr, o, 0x81), 0x04u);
    EXPECT_EQ(ram_read8(o + lo::quad_flags), 0x04u);
    ram_write32(o + lo::quad_prim, 0x2c808080);
    run(ctx, lobj_list444_semi_transparent_set_addr, o);
    EXPECT_EQ(ram_read32(o + lo::quad_prim), 0x2e808080u);
    run(ctx, lobj_list444_grey_set_addr, o, 0x1c0);
    EXPECT_EQ(ram_read32(o + lo::quad_prim), 0x2ec0c0c0u);
    run(ctx, lobj_list444_rgb_set_addr, o, 0x101, 0x202, 0x303);
    EXPECT_EQ(ram_read32(o + lo::quad_prim), 0x2e030201u);
    run(ctx, lobj_list444_semi_transparent_clear_addr, o);
    EXPECT_EQ(ram_read32(o + lo::quad_prim), 0x2c030201u);
}

TEST(QuadOrient, PlacesTheCornersAroundTheCentrePerpendicularToTheDirection) {
    struct Case {
        const char* what;
        Vec c;
        std::array<s16, 3> d;
        u32 w, h;
        Corners expected;
    };
    const Case cases[] = {
        {"vertical, w 1, h 2", {0, 0, 0}, {0, -4096, 0}, 1, 2,
         {{-8192, 0, 4096}, {-8192, 0, -4096}, {8192, 0, 4096}, {8192, 0, -4096}}},
        {"no size", {100, -200, 300}, {0, -4096, 0}, 0, 0,
         {{100, -200, 300}, {100, -200, 300}, {100, -200, 300}, {100, -200, 300}}},
        {"along x: every division by zero gives -1", {10, 20, 30}, {4096, 0, 0}, 5, 7,
         {{12, 22, 32}, {10, 20, 30}, {10, 20, 30}, {8, 18, 28}}},
        {"half a unit long", {0, 0, 0}, {0, -2048, 0}, 2, 3,
         {{-12288, 0, 4096}, {-12288, 0, -4096}, {12288, 0, 4096}, {12288, 0, -4096}}},
        {"h 127 still fits", {0, 0, 0}, {0, -4096, 0}, 0, 127,
         {{-520192, 0, 0}, {-520192, 0, 0}, {520192, 0, 0}, {520192, 0, 0}}},
        {"tilted", {0, 0, 0}, {0, 0, 4096}, 3, 1,
         {{-4096, 12288, 0}, {-4096, -12288, 0}, {4096, 12288, 0}, {4096, -12288, 0}}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = light_machine();
        const u32 o = lobj_put(block(0), lo::quad_size);
        orient(ctx, o, c.c, c.d, c.w, c.h);
        EXPECT_EQ(corners(o), c.expected) << c.what;
        EXPECT_EQ(ctx->r[29], 0x801fff00u);
    }
}
