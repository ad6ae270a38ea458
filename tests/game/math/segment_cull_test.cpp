// The object broad phase: which objects a cast stamps (out of casts by their
// flags, or boxes the segment cannot touch), which it leaves (already
// stamped, or within reach), in the object's frame for a list (turned and
// scaled boxes) and in world axes for an array.
#include <gtest/gtest.h>

#include "game/math/segment_cull.h"
#include "tests/game/math/cast_fixture.h"

namespace {

using namespace kit;
using namespace cast_fixture;
using math_test::units;

constexpr u32 record = 0x800a2000;
constexpr u32 stamp = 9;
constexpr u32 objects = 0x80110000;

u32 at(u32 k) { return objects + math_test::actor_size * k; }

Mesh slab(s16 hx, s16 hz) {
    Mesh m = box_mesh(hx, 4, hz);
    m.lower[0] = s16(-hx), m.upper[0] = hx, m.lower[1] = -4, m.upper[1] = 4, m.lower[2] = s16(-hz), m.upper[2] = hz;
    return m;
}

struct CullCase {
    const char* what;
    Object object;
    u16 stamp_before;
    bool stamped;
};

TEST(SegmentCullObjectList, StampsWhatTheSegmentCannotTouch) {
    // The segment runs along z at x = 20, y = 0 (every axis from smaller to
    // larger, so nothing is mirrored).
    const CullCase cases[] = {
        {"out of casts by flag 0x20", {{units(20), 0, 0}, {}, 4096, 0, 0x20}, 5, true},
        {"out of casts by flag 0x1, already stamped", {{units(20), 0, 0}, {}, 4096, 0, 0x1}, stamp, true},
        {"already stamped, out of reach", {{units(500), 0, 0}, {}, 4096, 0, 0}, stamp, true},
        {"out of reach", {{units(500), 0, 0}, {}, 4096, 0, 0}, 5, true},
        {"on the segment", {{units(20), 0, 0}, {}, 4096, 0, 0}, 5, false},
        {"a long slab across z, beside the segment", {{units(0), 0, 0}, {}, 4096, 1, 0}, 5, true},
        {"the slab turned a quarter onto the segment", {{units(0), 0, 0}, {0, 1024, 0}, 4096, 1, 0}, 5, false},
        {"a box reaching x 18 from 6 units away", {{units(6), 0, 0}, {}, 4096, 0, 0}, 5, false},
        {"the same box at scale 1: unchanged", {{units(6), 0, 0}, {}, 4095, 0, 0}, 5, false},
        {"the same box at half scale reaches 9", {{units(6), 0, 0}, {}, 2048, 0, 0}, 5, true},
    };
    for (const CullCase& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = math_test::math_machine();
        model_set_lay_out({slab(16, 16), slab(4, 40)});
        object_put(at(0), c.object);
        ram_write16(at(0) + 2, c.stamp_before);
        record_put(record, {units(20), 0, units(-3)}, {units(20) + 100, 0, units(3)});
        for (u32 k = 0; k < 6; k++) ctx->r[s0 + k] = 0x1000 + k;
        run(ctx, segment_cull_object_list_addr, at(0), 0, record, stamp);
        EXPECT_EQ(ram_read16(at(0) + 2), c.stamped ? stamp : c.stamp_before);
        for (u32 k = 0; k < 6; k++) EXPECT_EQ(ctx->r[s0 + k], 0x1000 + k);
        EXPECT_EQ(ctx->r[a1], mathw::model_sets);
    }
}

TEST(SegmentCullObjectList, WalksTheWholeList) {
    CpuContext* ctx = math_test::math_machine();
    model_set_lay_out({slab(16, 16)});
    object_put(at(0), {{units(500), 0, 0}});
    object_put(at(1), {{units(20), 0, 0}});
    object_put(at(2), {{units(-500), 0, 0}});
    math_test::chain_link({at(0), at(1), at(2)});
    record_put(record, {units(20), 0, units(-3)}, {units(20), 0, units(3)});
    run(ctx, segment_cull_object_list_addr, at(0), 0, record, stamp);
    EXPECT_EQ(ram_read16(at(0) + 2), stamp);
    EXPECT_EQ(ram_read16(at(1) + 2), 0u);
    EXPECT_EQ(ram_read16(at(2) + 2), stamp);
}

TEST(SegmentCullObjectArray, TestsInWorldAxesWithTheFirstObjectsPartTable) {
    CpuContext* ctx = math_test::math_machine();
    model_set_lay_out({slab(16, 16), slab(4, 40)});
    // Set 6's part 0 is a huge block; the array still reads set 5's table.
    Mesh huge = slab(200, 200);
    model_set_lay_out({huge}, 6, 0x800c8004, 0x800c9000);
    object_put(at(0), {{units(20), 0, 0}});
    object_put(at(1), {{units(60), 0, 0}}, 6);
    object_put(at(2), {{units(0), 0, 0}, {0, 1024, 0}, 4096, 1});  // turning is not looked at
    object_put(at(3), {{units(20), 0, 0}, {}, 4096, 0, 0x1});
    const u32 array = 0x800a4000;
    ram_write32(array, at(0));
    ram_write32(array + 4, at(1));
    ram_write32(array + 8, at(2));
    ram_write32(array + 12, at(3));
    ram_write32(array + 16, 0);
    record_put(record, {units(20), 0, units(-3)}, {units(20), 0, units(3)});
    for (u32 k = 0; k < 7; k++) ctx->r[s0 + k] = 0x1000 + k;
    run(ctx, segment_cull_object_array_addr, array, 0, record, stamp);
    EXPECT_EQ(ram_read16(at(0) + 2), 0u);
    EXPECT_EQ(ram_read16(at(1) + 2), stamp);
    EXPECT_EQ(ram_read16(at(2) + 2), stamp);
    EXPECT_EQ(ram_read16(at(3) + 2), stamp);
    for (u32 k = 0; k < 7; k++) EXPECT_EQ(ctx->r[s0 + k], 0x1000 + k);
}

TEST(SegmentCullObjectArray, AnEmptyArrayReturnsAtOnce) {
    CpuContext* ctx = math_test::math_machine();
    ram_write32(0x800a4000, 0);
    ctx->r[s0] = 0x77;
    const auto counted = math_test::run_counted(ctx, segment_cull_object_array_addr, 0x800a4000, 0, record, stamp);
    EXPECT_EQ(counted.v0, 0u);
    EXPECT_EQ(ctx->r[s0], 0x77u);
    EXPECT_LT(counted.charged, 5u);
}

}  // namespace
