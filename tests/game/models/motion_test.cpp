// The two motion steps (the free one without collision and the one with its
// world test) and the world's gravity.
#include <gtest/gtest.h>

#include <vector>

#include "game/math/cast_words.h"
#include "game/math/segment_cast_objects.h"
#include "game/math/world_segment_cast.h"
#include "game/models/gravity.h"
#include "game/models/motion_fields.h"
#include "game/models/object_motion.h"
#include "game/object_base/free_motion.h"
#include "runtime/test_seam.h"
#include "tests/game/math/math_machine.h"

using namespace math_test;

namespace {

constexpr u32 obj = 0x80140000;

void shifts_put(u32 at, u8 x, u8 y, u8 z) {
    ram_write8(at, x);
    ram_write8(at + 1, y);
    ram_write8(at + 2, z);
}

// An actor at `pos` with the default shifts of 1 and its contact words dirty.
CpuContext* mover(V3 pos) {
    CpuContext* ctx = math_machine();
    actor_place(obj, pos, 0);
    shifts_put(obj + motion::velocity_shifts, 1, 1, 1);
    shifts_put(obj + motion::spin_shifts, 1, 1, 1);
    svec3_put(obj + motion::contact_normal, {7, -8, 9});
    ram_write16(obj + motion::contact_flags, 0xffff);
    return ctx;
}

V3 position() { return vec3_at(obj + 4); }
V3 velocity() { return vec3_at(obj + motion::velocity); }
S3 rotation() { return svec3_at(obj + 16); }
S3 spin() { return svec3_at(obj + motion::spin); }

}  // namespace

// ---- The free motion step ------------------------------------------------

TEST(FreeMotion, HalvesAVelocityIntoTheDeadZoneAndClearsTheContactWords) {
    CpuContext* ctx = mover({100, 200, 300});
    vec3_put(obj + motion::velocity, {10000, -10000, 0});
    run(ctx, object_free_motion_step_addr, obj);
    EXPECT_EQ(position(), (V3{5100, -4800, 300}));
    EXPECT_EQ(velocity(), (V3{5000, -5000, 0}));
    EXPECT_EQ(svec3_at(obj + motion::contact_normal), (S3{0, 0, 0}));
    EXPECT_EQ(ram_read16(obj + motion::contact_flags), 0u);
    run(ctx, object_free_motion_step_addr, obj);
    EXPECT_EQ(position(), (V3{7600, -7300, 300}));
    run(ctx, object_free_motion_step_addr, obj);  // 1,250 falls in the dead zone
    EXPECT_EQ(position(), (V3{7600, -7300, 300}));
    EXPECT_EQ(velocity(), (V3{0, 0, 0}));
}

TEST(FreeMotion, DeadZoneEdgesShiftZeroAndAcceleration) {
    // 4096 and 4098 damped by 1 give 2048 (stopped) and 2049 (kept); shift 0
    // stops its axis whatever the velocity.
    CpuContext* ctx = mover({0, 0, 0});
    vec3_put(obj + motion::velocity, {4096, 4098, 900000});
    shifts_put(obj + motion::velocity_shifts, 1, 1, 0);
    run(ctx, object_free_motion_step_addr, obj);
    EXPECT_EQ(velocity(), (V3{0, 2049, 0}));
    EXPECT_EQ(position(), (V3{0, 2049, 0}));
    // The acceleration is added before the damping; shift 31 keeps it.
    vec3_put(obj + motion::velocity, {0, 0, 0});
    vec3_put(obj + motion::acceleration, {0, 0x8000, -3000});
    shifts_put(obj + motion::velocity_shifts, 31, 3, 33);  // 33 works as 1
    run(ctx, object_free_motion_step_addr, obj);
    EXPECT_EQ(velocity(), (V3{0, 0x7000, 0}));
}

TEST(FreeMotion, RotationUsesLastUpdatesSpinAndWraps) {
    CpuContext* ctx = mover({0, 0, 0});
    svec3_put(obj + 16, {4095, -1, 10});
    svec3_put(obj + motion::spin, {2, 0, -3});
    run(ctx, object_free_motion_step_addr, obj);
    EXPECT_EQ(rotation(), (S3{1, 4095, 7}));
    EXPECT_EQ(spin(), (S3{0, 0, 0}));  // 2 -> 1 and -3 -> -1, then the dead zone
    // An angular acceleration turns the object from the next update on.
    svec3_put(obj + motion::spin_acceleration, {0, 100, 0});
    shifts_put(obj + motion::spin_shifts, 0, 31, 0);
    run(ctx, object_free_motion_step_addr, obj);
    EXPECT_EQ(rotation(), (S3{1, 4095, 7}));
    EXPECT_EQ(spin(), (S3{0, 100, 0}));
    run(ctx, object_free_motion_step_addr, obj);
    EXPECT_EQ(rotation(), (S3{1, 99, 7}));
}

// ---- The motion step with its world test -----------------------------------

namespace {

// Scripted casts: the world cast records its segment; the object cast
// answers with `hit` and `normal`.
struct CastDouble {
    std::vector<std::pair<V3, V3>> segments;
    u32 hit = 0;
    S3 normal{};
};

void casts_replace(CastDouble& d) {
    seam_replace(world_segment_cast_addr, [&d](CpuContext* c) {
        const u32 r = c->r[kit::a0];
        d.segments.push_back({vec3_at(r + cast::start), vec3_at(r + cast::end)});
        ram_write32(r + cast::hit_object, 0);
    });
    seam_replace(segment_cast_objects_addr, [&d](CpuContext* c) {
        const u32 r = c->r[kit::a0];
        EXPECT_EQ(c->r[kit::a1], 1u);
        ram_write32(r + cast::hit_object, d.hit);
        svec3_put(r + cast::hit_normal, d.normal);
    });
}

}  // namespace

TEST(ObjectMotion, GravityWithShiftsZeroThreeZero) {
    CpuContext* ctx = mover({units(1), units(2), units(3)});
    vec3_put(obj + motion::acceleration, {0, 0x8000, 0});
    shifts_put(obj + motion::velocity_shifts, 0, 3, 0);
    vec3_put(obj + motion::velocity, {5000, 0, -9000});
    run(ctx, object_motion_step_addr, obj);
    EXPECT_EQ(velocity(), (V3{0, 0x7000, 0}));
    EXPECT_EQ(position(), (V3{units(1), units(9), units(3)}));
    EXPECT_EQ(vec3_at(obj + motion::velocity_change), (V3{-5000, 0x7000, 9000}));
    // No world test: the normal is cleared and the contact flags are left.
    EXPECT_EQ(svec3_at(obj + motion::contact_normal), (S3{0, 0, 0}));
    EXPECT_EQ(ram_read16(obj + motion::contact_flags), 0xffffu);
}

TEST(ObjectMotion, DeadZoneAndSpin) {
    CpuContext* ctx = mover({0, 0, 0});
    vec3_put(obj + motion::velocity, {2048, 2049, -2048});
    shifts_put(obj + motion::velocity_shifts, 31, 31, 31);
    svec3_put(obj + 16, {4090, 0, 0});
    svec3_put(obj + motion::spin, {10, -1, -2});
    shifts_put(obj + motion::spin_shifts, 31, 5, 1);
    run(ctx, object_motion_step_addr, obj);
    EXPECT_EQ(velocity(), (V3{0, 2049, 0}));
    EXPECT_EQ(rotation(), (S3{4, 4095, 4094}));
    EXPECT_EQ(spin(), (S3{10, 0, 0}));
}

TEST(ObjectMotion, WorldTestHitSetsTheFlagAndNormalButKeepsTheMove) {
    CpuContext* ctx = mover({units(1), 0, 0});
    ram_write16(obj + motion::contact_flags, 0x1);
    ram_write16(obj + motion::motion_flags, motion::flag_world_test);
    vec3_put(obj + motion::velocity, {units(4), 0, 0});
    shifts_put(obj + motion::velocity_shifts, 31, 31, 31);
    CastDouble d;
    casts_replace(d);
    d.hit = 0x80150000;
    d.normal = {-4096, 12, -5};
    run(ctx, object_motion_step_addr, obj);
    ASSERT_EQ(d.segments.size(), 1u);
    EXPECT_EQ(d.segments[0].first, (V3{units(1), 0, 0}));
    EXPECT_EQ(d.segments[0].second, (V3{units(5), 0, 0}));
    EXPECT_EQ(position(), (V3{units(5), 0, 0}));
    EXPECT_EQ(ram_read16(obj + motion::contact_flags), 0x11u);
    EXPECT_EQ(svec3_at(obj + motion::contact_normal), (S3{-4096, 12, -5}));
    // A miss clears the normal and leaves the flags.
    d.hit = 0;
    ram_write16(obj + motion::contact_flags, 0);
    run(ctx, object_motion_step_addr, obj);
    EXPECT_EQ(svec3_at(obj + motion::contact_normal), (S3{0, 0, 0}));
    EXPECT_EQ(ram_read16(obj + motion::contact_flags), 0u);
    EXPECT_EQ(position(), (V3{units(9), 0, 0}));
}

// ---- Gravity -----------------------------------------------------------------

TEST(Gravity, SetKeepsTheVectorItsLengthAndTheUnitAgainstIt) {
    struct Case {
        V3 g;
        V3 up;
        s32 length, tenth;
    };
    const Case cases[] = {
        {{0, 0x8000, 0}, {0, -4096, 0}, 8, 0},
        {{0, 0, 0}, {-1, -1, -1}, 0, 0},  // a zero length divides by zero
        {{units(30), units(-40), 0}, {-4096 * 30 / 50, 4096 * 40 / 50, 0}, 50, 5},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = math_machine();
        vec3_put(0x80150000, c.g);
        run(ctx, gravity_set_addr, 0x80150000);
        EXPECT_EQ(vec3_at(gravity_words::gravity), c.g);
        EXPECT_EQ(word_at(gravity_words::length), c.length);
        EXPECT_EQ(vec3_at(gravity_words::up), c.up);
        EXPECT_EQ(word_at(gravity_words::length_tenth), c.tenth);
    }
}
