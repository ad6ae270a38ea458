// Points on an object's animated model: the point table of a model set, the
// part matrix taken from the object's pose buffer, the stored frame or the
// interpolated key frames, and the two GTE stages with their saturation and
// the final shift.
#include <gtest/gtest.h>

#include "game/math/model_points.h"
#include "game/world/anim_pose_interpolate.h"
#include "runtime/test_seam.h"
#include "tests/game/math/model_fixture.h"
#include "tests/support/call_trace.h"

using namespace math_test;
using namespace gte_model;
using namespace model_fixture;

namespace {

constexpr u32 out = 0x800a1000;
constexpr u32 world = object + actor::world_matrix;

struct Point {
    s16 x, y, z;
    u16 part;
};
void point_put(u32 n, Point p) {
    ram_write16(points + 8 * n, u16(p.x));
    ram_write16(points + 8 * n + 2, u16(p.y));
    ram_write16(points + 8 * n + 4, u16(p.z));
    ram_write16(points + 8 * n + 6, p.part);
}

// The object's world matrix: a rotation and a translation in whole units.
void world_put(const M3& r, std::array<s32, 3> t) {
    m3_put(world, r);
    for (u32 i = 0; i < 3; i++) put_word(world + 20 + 4 * i, t[i]);
}

// The point through the part's matrix (saturated to 16 bits), then the
// object's: the three words before the final shift.
std::array<s32, 3> world_point(const SM& part, Point p, const M3& r, std::array<s32, 3> t) {
    const auto in_model = transform(part.r, {p.x, p.y, p.z}, {part.t[0], part.t[1], part.t[2]});
    const auto w = transform(r, {sat(in_model[0]), sat(in_model[1]), sat(in_model[2])}, {t[0], t[1], t[2]});
    return {s32(w[0]), s32(w[1]), s32(w[2])};
}

V3 shifted(std::array<s32, 3> w) { return {s32(u32(w[0]) << 12), s32(u32(w[1]) << 12), s32(u32(w[2]) << 12)}; }

}  // namespace

TEST(ModelPoints, TheSetStoresTheTableFourBytesIn) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(60119);
    model_lay_out(rng, 3, anim_every_frame, 0);
    ram_write32(record + 28, 0);
    EXPECT_EQ(run_counted(ctx, object_model_points_set_addr, object, point_block).charged, 8u);
    EXPECT_EQ(ram_read32(record + 28), point_block + 4);
}

// Every frame stored: the part's matrix at frame x nparts + part of the
// animation's data, the point carried into the world and shifted into the
// fixed point of positions; v0 and v1 keep the shifted y and z.
TEST(ModelPoints, StoredFramesAgainstTheTwoStages) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(601191);
    for (int i = 0; i < 100; i++) {
        const u32 nparts = 1 + rng() % 6, frame = rng() % frames;
        const auto data = model_lay_out(rng, nparts, anim_every_frame, frame);
        const M3 r = random_m3(rng, 4096);
        std::uniform_int_distribution<s32> t(-30000, 30000);
        const std::array<s32, 3> tr{t(rng), t(rng), t(rng)};
        world_put(r, tr);
        const Point p{s16(t(rng) / 10), s16(t(rng) / 10), s16(t(rng) / 10), u16(rng() % nparts)};
        const u32 n = rng() % 5;
        point_put(n, p);
        run(ctx, object_model_point_addr, out, object, n);
        const V3 e = shifted(world_point(data[frame * nparts + p.part], p, r, tr));
        ASSERT_EQ(vec3_at(out), e) << i;
        ASSERT_EQ(s32(ctx->r[kit::v0]), e.y);
        ASSERT_EQ(s32(ctx->r[kit::v1]), e.z);
    }
}

// Flag 0x4: the object's own pose buffer, also with a key-framed animation,
// and no interpolation.
TEST(ModelPoints, TheOwnPoseBufferWins) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(601192);
    model_lay_out(rng, 4, anim_keyed, 1);
    ram_write16(object + actor::head_flags, actor::head_own_pose);
    ram_write32(object + actor::pose_buffer, pose_buffer);
    const SM own = random_sm(rng, 4096, 1000);
    sm_put(pose_buffer + 24 * 2, own);
    world_put(identity, {10, 20, 30});
    point_put(0, {100, -200, 300, 2});
    call_trace_start();
    run(ctx, object_model_point_addr, out, object, 0);
    EXPECT_EQ(vec3_at(out), shifted(world_point(own, {100, -200, 300, 2}, identity, {10, 20, 30})));
    EXPECT_EQ(call_trace(), (CallTrace{traced_call_by_address(object_model_point_addr, test_return),
                                       traced_call(model_point_transform_addr, 0x8007cd14,
                                                   {points, pose_buffer + 48, world})}));
}

// Key step k: the one part is interpolated into the shared pose buffer (rows
// 4, spacing k + 1, the part and the part count on the stack) and read there.
TEST(ModelPoints, KeyFramesInterpolateTheOnePart) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(601193);
    model_lay_out(rng, 5, anim_keyed, 2);
    world_put(identity, {0, 0, 0});
    point_put(1, {7, 8, 9, 3});
    const SM interpolated = random_sm(rng, 4096, 500);
    const u32 sp0 = ctx->r[kit::sp];
    u32 stacked[2] = {};
    seam_replace(anim_pose_interpolate_addr, [&](CpuContext* c) {
        stacked[0] = ram_read32(c->r[kit::sp] + 16);
        stacked[1] = ram_read32(c->r[kit::sp] + 20);
        sm_put(mathw::shared_pose + 24 * stacked[0], interpolated);
    });
    call_trace_start();
    run(ctx, object_model_point_addr, out, object, 1);
    EXPECT_EQ(call_trace(), (CallTrace{traced_call_by_address(object_model_point_addr, test_return),
                                       traced_call(anim_pose_interpolate_addr, 0x8007cca8, {4, 3, anim_list, object}),
                                       traced_call(model_point_transform_addr, 0x8007cd14,
                                                   {points + 8, mathw::shared_pose + 72, world})}));
    EXPECT_EQ(stacked[0], 3u);
    EXPECT_EQ(stacked[1], 5u);
    EXPECT_EQ(vec3_at(out), shifted(world_point(interpolated, {7, 8, 9, 3}, identity, {0, 0, 0})));
    // The frame keeps its slots at sp+16 and sp+20 of a 48-byte frame.
    EXPECT_EQ(ram_read32(sp0 - 48 + 16), 3u);
    EXPECT_EQ(ctx->r[kit::sp], sp0);
}

// The part stage saturates before the object's matrix; the final shift wraps.
TEST(ModelPoints, SaturationAndTheWrappingShift) {
    CpuContext* ctx = math_machine();
    std::mt19937 rng(601194);
    model_lay_out(rng, 1, anim_every_frame, 0);
    const SM doubling{{8192, 0, 0, 0, 8192, 0, 0, 0, 4096}, {0, 0, 0}};
    sm_put(frame_matrix(1, 0, 0), doubling);
    // x: 2 x 20000 saturates to 32767 before the object's matrix halves it;
    // y: -40000 saturates to -32768.
    world_put({2048, 0, 0, 0, 2048, 0, 0, 0, 4096}, {0, 0, 0x80000 - 5});
    point_put(0, {20000, -20000, 5, 0});
    run(ctx, object_model_point_addr, out, object, 0);
    EXPECT_EQ(vec3_at(out), (V3{s32(u32(32767 / 2) << 12), -16384 * 4096, s32(0x80000000u)}));
    EXPECT_EQ(ctx->r[kit::v1], 0x80000000u);
}
