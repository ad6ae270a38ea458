// The preparation of a cast: the cleared results, the deltas, the length and
// the rotation into the segment frame (its fixed forms without a horizontal
// extent, the general form from two table roots), the box, the stamp, the
// GTE's RT and the calls with their return addresses.
#include <gtest/gtest.h>

#include <random>

#include "game/math/world_segment_cast.h"
#include "tests/game/math/cast_fixture.h"
#include "tests/support/call_trace.h"

namespace {

using namespace kit;
using namespace cast_fixture;
using math_test::units;

constexpr u32 record = 0x800a2000;

struct FixedCase {
    const char* what;
    V3 start, end;
    s32 length;
    u8 down;
    gte_model::M3 rotation;
};

TEST(WorldSegmentCast, SegmentsWithoutHorizontalExtentTakeTheFixedRotations) {
    const gte_model::M3 down = {4096, 0, 0, 0, 0, -4096, 0, 4096, 0}, up = {4096, 0, 0, 0, 0, 4096, 0, -4096, 0};
    const FixedCase cases[] = {
        {"a point", {units(5), units(6), units(7)}, {units(5), units(6), units(7)}, 0, 1, down},
        {"under a unit every way", {100, 200, 300}, {100 + 4095, 200 + 4095, 300}, 0, 1, down},
        {"straight down", {units(1), units(-10), units(2)}, {units(1), units(15), units(2) + 4000}, 25, 1, down},
        {"straight up", {units(1), units(10), units(2)}, {units(1), 0, units(2)}, 10, 0, up},
        {"up by less than a unit", {units(1), units(10), units(2)}, {units(1) + 4095, units(10) - 1, units(2)}, 1, 0, up},
    };
    for (const FixedCase& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = math_test::math_machine();
        record_put(record, c.start, c.end);
        ram_write32(record + cast::hit_object, 0x1234);
        ram_write8(record + cast::report_special, 9);
        ram_write16(cast::stamp_counter, 41);
        EXPECT_EQ(run(ctx, world_segment_cast_addr, record), 42u);
        EXPECT_EQ(s32(ram_read32(record + cast::length)), c.length);
        EXPECT_EQ(ram_read8(record + cast::straight_down), c.down);
        EXPECT_EQ(gte_model::m3_at(record + cast::rotation), c.rotation);
        EXPECT_EQ(gte_model::gte_m3(ctx, gte_rt), c.rotation);
        EXPECT_EQ(ram_read32(record + cast::nearest), 0x7fffffffu);
        EXPECT_EQ(ram_read32(record + cast::hit_object), 0u);
        EXPECT_EQ(ram_read32(record + cast::hit_depth), 0xffffffffu);
        EXPECT_EQ(ram_read8(record + cast::report_special), 0u);
        EXPECT_EQ(ram_read16(record + cast::stamp), 42u);
        EXPECT_EQ(s16(ram_read16(cast::pitch_sin)), c.rotation[7]);
    }
}

TEST(WorldSegmentCast, AHorizontalSegmentAlongXIsTheYawAlone) {
    CpuContext* ctx = math_test::math_machine();
    record_put(record, {units(3), units(4), units(5)}, {units(103), units(4), units(5)});
    call_trace_start();
    run(ctx, world_segment_cast_addr, record);
    EXPECT_EQ(s32(ram_read32(record + cast::length)), 100);
    EXPECT_EQ(gte_model::m3_at(record + cast::rotation), (gte_model::M3{0, 0, -4096, 0, 4096, 0, 4096, 0, 0}));
    EXPECT_EQ(gte_model::m3_at(cast::yaw_matrix), (gte_model::M3{0, 0, -4096, 0, 4096, 0, 4096, 0, 0}));
    EXPECT_EQ(s16(ram_read16(cast::pitch_cos)), 4096);
    EXPECT_EQ(s16(ram_read16(cast::pitch_sin)), 0);
    EXPECT_EQ(ram_read16(cast::deltas), 100u);
    EXPECT_EQ(ram_read32(cast::start_pointer), record);
    EXPECT_EQ(ram_read32(cast::end_pointer), record + 12);
    // Box: x ordered, y and z equal at both ends.
    EXPECT_EQ(math_test::vec3_at(record + cast::box_min), (V3{units(3), units(4), units(5)}));
    EXPECT_EQ(math_test::vec3_at(record + cast::box_max), (V3{units(103), units(4), units(5)}));
    EXPECT_EQ(call_trace(), (CallTrace{
                                traced_call_by_address(world_segment_cast_addr, test_return, {record}),
                                traced_call(0x80085b54, 0x8007bc0c),
                                traced_call(0x80085b54, 0x8007bcd4),
                                traced_call(0x8008773c, 0x8007bd44, {record + 72, cast::yaw_matrix}),
                                traced_call(0x800878dc, 0x8007bdb8, {record + 72}),
                                traced_call(0x8007bab0, 0x8007be6c),
                            }));
}

TEST(WorldSegmentCast, DeltasKeepTheirLow16Bits) {
    CpuContext* ctx = math_test::math_machine();
    record_put(record, {0, 0, 0}, {units(32768), 0, 0});  // acts as -32768
    run(ctx, world_segment_cast_addr, record);
    EXPECT_EQ(s16(ram_read16(cast::deltas)), -32768);
    EXPECT_EQ(s32(ram_read32(record + cast::length)), 32768);
    EXPECT_EQ(gte_model::m3_at(record + cast::rotation)[6], -4096);
    // The box takes the whole words.
    EXPECT_EQ(math_test::vec3_at(record + cast::box_max).x, units(32768));
}

TEST(WorldSegmentCast, TheThirdRowIsTheUnitDirectionAndTheLengthTheTruncatedNorm) {
    CpuContext* ctx = math_test::math_machine();
    std::mt19937 rng(113);
    std::uniform_int_distribution<s32> d(-16000, 16000);  // deltas within 16 bits
    for (u32 n = 0; n < 500; n++) {
        const V3 a{units(d(rng)) + s32(rng() % 4096), units(d(rng)), units(d(rng))};
        const V3 b{units(d(rng)), units(d(rng)) + s32(rng() % 4096), units(d(rng))};
        record_put(record, a, b);
        run(ctx, world_segment_cast_addr, record);
        const double dx = (b.x - a.x) >> 12, dy = (b.y - a.y) >> 12, dz = (b.z - a.z) >> 12;
        const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
        const gte_model::M3 r = gte_model::m3_at(record + cast::rotation);
        EXPECT_NEAR(s32(ram_read32(record + cast::length)), len, len / 1000 + 1) << n;
        EXPECT_NEAR(r[6] / 4096.0, dx / len, 4.0 / 4096) << n;
        EXPECT_NEAR(r[7] / 4096.0, dy / len, 4.0 / 4096) << n;
        EXPECT_NEAR(r[8] / 4096.0, dz / len, 4.0 / 4096) << n;
        // The segment lands on +z: the first two rows are square to it.
        EXPECT_NEAR((r[0] * dx + r[1] * dy + r[2] * dz) / 4096.0 / len, 0, 4.0 / 4096) << n;
        EXPECT_NEAR((r[3] * dx + r[4] * dy + r[5] * dz) / 4096.0 / len, 0, 4.0 / 4096) << n;
    }
}

TEST(WorldSegmentCast, TheStampWrapsTo1AfterTheLast) {
    CpuContext* ctx = math_test::math_machine();
    const u32 a = 0x80110000, b = 0x80110200, c = 0x80110400;
    for (u32 o : {a, b, c}) math_test::actor_place(o, {0, 0, 0}, 0), ram_write16(o + 2, 777);
    ram_write32(0x800ff794, a);
    ram_write32(mathw::list_5dc, b);
    record_put(record, {0, 0, 0}, {units(1), 0, 0});
    ram_write16(cast::stamp_counter, 65534);
    EXPECT_EQ(run(ctx, world_segment_cast_addr, record), 65535u);
    EXPECT_EQ(ram_read16(a + 2), 777u);
    EXPECT_EQ(run(ctx, world_segment_cast_addr, record), 1u);
    EXPECT_EQ(ram_read16(record + cast::stamp), 1u);
    EXPECT_EQ(ram_read16(a + 2), 0u);
    EXPECT_EQ(ram_read16(b + 2), 0u);
    EXPECT_EQ(ram_read16(c + 2), 777u);  // on neither list
}

}  // namespace
