// The ready-made casts: the ground rule and the charges of the ground probe,
// the clear-line answer of the segment probe, and the chain probe's two ways
// to its actor, with the calls at their return addresses.
#include <gtest/gtest.h>

#include "game/math/probes.h"
#include "tests/game/math/cast_fixture.h"
#include "tests/support/call_trace.h"

namespace {

using namespace kit;
using namespace cast_fixture;
using math_test::units;

constexpr u32 points = 0x800a1000;
constexpr u32 frame_record = 0x801fff00 - 168 + 16;  // a probe's record on its stack

struct GroundCase {
    const char* what;
    u32 hit;
    s16 normal_y;
    s32 point_y;
    s32 result;
    u64 charged;
};

TEST(GroundProbe, ReturnsTheHitsHeightOnlyForGround) {
    const GroundCase cases[] = {
        {"nothing hit", 0, -4096, units(9), -1, 35},
        {"a wall", 0x80110000, 0, units(9), -1, 40},
        {"a slope at -3071", 0x80110000, -3071, units(9), -1, 40},
        {"ground at -3072", 0x80110000, -3072, units(9), units(9), 41},
        {"a floor", 0x80110000, -4096, units(60), units(60), 41},
        {"a floor at height -1", 0x80110000, -4096, -1, -1, 41},
    };
    for (const GroundCase& c : cases) {
        SCOPED_TRACE(c.what);
        CpuContext* ctx = math_test::math_machine();
        math_test::vec3_put(points, {units(1), units(10), units(2)});
        u32 seen = 0;
        seam_replace(0x8007bb24, [&](CpuContext* x) {
            seen = x->r[a0];
            EXPECT_EQ(math_test::vec3_at(seen + cast::start), (V3{units(1), units(8), units(2)}));
            EXPECT_EQ(math_test::vec3_at(seen + cast::end), (V3{units(1), units(60), units(2)}));
            ram_write8(seen + cast::report_special, 7);
        });
        seam_replace(0x8007dd04, [&](CpuContext* x) {
            EXPECT_EQ(x->r[a0], seen);
            EXPECT_EQ(x->r[a1], 1u);
            EXPECT_EQ(ram_read8(seen + cast::report_special), 0u);
            ram_write32(seen + cast::hit_object, c.hit);
            ram_write16(seen + cast::hit_normal + 2, u16(c.normal_y));
            ram_write32(seen + cast::hit_point + 4, u32(c.point_y));
        });
        call_trace_start();
        const auto counted = math_test::run_counted(ctx, ground_probe_addr, points, 2, 50);
        EXPECT_EQ(seen, frame_record);
        EXPECT_EQ(s32(counted.v0), c.result);
        EXPECT_EQ(counted.charged, c.charged);
        EXPECT_EQ(ctx->r[a2], 50u << 12);
        EXPECT_EQ(call_trace_returns(), (std::vector<std::pair<u32, u32>>{
                                            {ground_probe_addr, test_return}, {0x8007bb24, 0x80067a74}, {0x8007dd04, 0x80067a84}}));
    }
}

TEST(SegmentProbe, IsClearWhenTheCastHitsNothing) {
    for (u32 hit : {0u, 0x80110000u}) {
        CpuContext* ctx = math_test::math_machine();
        math_test::vec3_put(points, {1, -2, 3});
        math_test::vec3_put(points + 12, {-4, 5, -6});
        seam_replace(0x8007bb24, [](CpuContext* x) {
            EXPECT_EQ(math_test::vec3_at(x->r[a0] + cast::start), (V3{1, -2, 3}));
            EXPECT_EQ(math_test::vec3_at(x->r[a0] + cast::end), (V3{-4, 5, -6}));
        });
        seam_replace(0x8007dd04, [hit](CpuContext* x) {
            EXPECT_EQ(x->r[a1], 1u);
            ram_write32(x->r[a0] + cast::hit_object, hit);
        });
        call_trace_start();
        const auto counted = math_test::run_counted(ctx, segment_probe_addr, points, points + 12);
        EXPECT_EQ(counted.v0, hit == 0 ? 1u : 0u);
        EXPECT_EQ(counted.charged, 29u);
        EXPECT_EQ(call_trace_returns(), (std::vector<std::pair<u32, u32>>{
                                            {segment_probe_addr, test_return}, {0x8007bb24, 0x800679f8}, {0x8007dd04, 0x80067a04}}));
    }
}

// The probes on a floor tile through the whole cast (the world renderer's
// passes, its model test by the double).
class ProbeOnTile : public ::testing::Test {
protected:
    void SetUp() override {
        ctx = math_test::math_machine();
        model_double_install();
        Mesh up, down;
        face_add(up, {{-16, 0, -16}, {16, 0, -16}, {-16, 0, 16}, {16, 0, 16}}, {0, -4096, 0});
        face_add(down, {{-16, 0, -16}, {16, 0, -16}, {-16, 0, 16}, {16, 0, 16}}, {0, 4096, 0});
        mesh_bounds_round(up);
        mesh_bounds_round(down);
        model_set_lay_out({up, down});
        ram_write32(mathw::list_5dc, tile);
    }
    void tile_put(u16 part) { object_put(tile, {{units(0), units(30), units(0)}, {0, 0, 0}, 4096, part}); }
    static constexpr u32 tile = 0x80110000;
    CpuContext* ctx = nullptr;
};

TEST_F(ProbeOnTile, AFloorBelowIsFoundAndItsUndersideIsNot) {
    tile_put(0);
    math_test::vec3_put(points, {units(3), units(20), units(-4)});
    EXPECT_EQ(s32(run(ctx, ground_probe_addr, points, 2, 50)), units(30));
    tile_put(1);
    EXPECT_EQ(s32(run(ctx, ground_probe_addr, points, 2, 50)), -1);
}

TEST_F(ProbeOnTile, ZeroLengthProbesMeetNothing) {
    tile_put(0);
    math_test::vec3_put(points, {units(3), units(30), units(-4)});
    EXPECT_EQ(s32(run(ctx, ground_probe_addr, points, 0, 0)), -1);
    EXPECT_EQ(run(ctx, segment_probe_addr, points, points), 1u);
    math_test::vec3_put(points + 12, {units(3), units(40), units(-4)});
    // Starting on the face, a segment meets it at distance 0.
    EXPECT_EQ(run(ctx, segment_probe_addr, points, points + 12), 0u);
}

TEST(SegmentProbeChain, AnActorOfTheChainIsTheAnswerWithoutACast) {
    CpuContext* ctx = math_test::math_machine();
    math_test::vec3_put(points, {1, 2, 3});
    math_test::vec3_put(points + 12, {4, 5, 6});
    for (u32 i = 0; i < cast::record_size; i += 4) ram_write32(cast::shared_record + i, 0xabababab);
    ram_write32(cast::object_flag, 7);
    seam_replace(0x8007c398, [](CpuContext* x) {
        EXPECT_EQ(x->r[a0], points);
        EXPECT_EQ(x->r[a1], points + 12);
        EXPECT_EQ(x->r[a3], 0x80120000u);
        EXPECT_EQ(ram_read32(x->r[sp] + 16), 0u);
        EXPECT_EQ(x->r[a2], x->r[sp] + 24);
        x->r[v0] = 0x80120200;
    });
    call_trace_start();
    EXPECT_EQ(run(ctx, segment_probe_chain_addr, points, points + 12, 0x80120000), 0x80120200u);
    EXPECT_EQ(call_trace().size(), 2u);
    for (u32 i = 0; i < cast::record_size; i += 4) EXPECT_EQ(ram_read32(cast::shared_record + i), 0xababababu);
    EXPECT_EQ(ram_read32(cast::object_flag), 7u);
}

TEST(SegmentProbeChain, OtherwiseTheObjectPassOverList5dcAnswersWithTheFlagHeld) {
    CpuContext* ctx = math_test::math_machine();
    math_test::vec3_put(points, {1, 2, 3});
    math_test::vec3_put(points + 12, {4, 5, 6});
    ram_write32(mathw::list_5dc, 0x80110000);
    ram_write32(cast::object_flag, 7);
    seam_replace(0x8007c398, [](CpuContext* x) { x->r[v0] = 0; });
    seam_replace(0x8007bb24, [](CpuContext* x) {
        EXPECT_EQ(x->r[a0], cast::shared_record);
        EXPECT_EQ(math_test::vec3_at(cast::shared_record), (V3{1, 2, 3}));
        EXPECT_EQ(math_test::vec3_at(cast::shared_record + 12), (V3{4, 5, 6}));
        ram_write32(cast::shared_record + cast::hit_object, 0);
    });
    seam_replace(0x8007bea0, [](CpuContext* x) {
        EXPECT_EQ(x->r[a0], 0x80110000u);
        EXPECT_EQ(x->r[a1], cast::shared_record);
        EXPECT_EQ(ram_read32(cast::object_flag), 1u);
        ram_write32(cast::shared_record + cast::hit_object, 0x80110000);
    });
    EXPECT_EQ(run(ctx, segment_probe_chain_addr, points, points + 12, 0), 0x80110000u);
    EXPECT_EQ(ram_read32(cast::object_flag), 0u);
}

TEST(SegmentProbeChain, AZeroLengthSegmentMeetsNothing) {
    CpuContext* ctx = math_test::math_machine();
    model_double_install();
    model_set_lay_out({box_mesh(8, 8, 8)});
    object_put(0x80110000, {{0, 0, 0}});
    ram_write32(mathw::list_5dc, 0x80110000);
    ram_write32(cast::required_mask, 0xffffffff);
    math_test::vec3_put(points, {100, 200, 300});
    EXPECT_EQ(run(ctx, segment_probe_chain_addr, points, points, 0), 0u);
    EXPECT_EQ(ram_read16(0x80110002), 0u);  // not stamped: no pass ran
    EXPECT_EQ(ram_read32(cast::object_flag), 0u);
}

}  // namespace
