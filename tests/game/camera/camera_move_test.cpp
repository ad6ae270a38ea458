// The camera's move on Camera I's machine with casts that report hits at
// chosen distances: the probes' segments and turns, the blend, the placement
// from the blend, and the turn toward a focus target.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/camera/camera_move.h"
#include "game/camera/quat_slerp.h"
#include "game/camera/quaternions.h"
#include "game/gpu_lib/geom_matrix.h"
#include "game/math/direction.h"
#include "game/math/vec3_ops.h"
#include "tests/game/camera/camera_doubles.h"
#include "tests/support/call_trace.h"

using namespace camera_test;

namespace {

constexpr V3 pivot_at{units(50), units(-20), units(80)};
constexpr s32 distance = 100;
constexpr u32 scratch_quat = 0x800a1000, scratch_matrix = 0x800a1020, scratch_in = 0x800a1040, scratch_out = 0x800a1050;
constexpr u32 focus = 0x80100c00;
constexpr Quat identity{0, 0, 0, 4096};

CpuContext* move_machine(s32 side_length, s32 rear_length, Casts* casts) {
    CpuContext* ctx = camera_machine();
    camera_lay_out(followed, pivot_at);
    put_word(camw::camera_distance, distance);
    put_word(camera + cam::side_probe_length, side_length);
    put_word(camera + cam::rear_probe_length, rear_length);
    casts_double(casts);
    return ctx;
}

void move(CpuContext* ctx) {
    run(ctx, camera_move_addr, camera);
    EXPECT_EQ(ctx->r[kit::sp], 0x801fff00u);
}

// (the matrix of q) x v / 4096, by the game's own routines.
V3 turned(CpuContext* ctx, Quat q, V3 v) {
    quat_put(scratch_quat, q);
    run(ctx, quat_to_matrix_addr, scratch_quat, scratch_matrix);
    vec3_put(scratch_in, v);
    run(ctx, geom_apply_matrix_long_addr, scratch_matrix, scratch_in, scratch_out);
    return vec3_at(scratch_out);
}

V3 add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The quaternion of a turn about y or x by `angle` (the table's half angle).
Quat about(char axis, s32 angle) {
    const u32 step = (u32(angle) >> 1) & 0xfff;
    const s32 s = sine_entry(step), c = cosine_entry(step);
    return {axis == 'x' ? s : 0, axis == 'y' ? s : 0, 0, c};
}

bool near(Quat a, Quat b, s32 lsb) {
    return std::abs(a.x - b.x) <= lsb && std::abs(a.y - b.y) <= lsb && std::abs(a.z - b.z) <= lsb && std::abs(a.w - b.w) <= lsb;
}

}  // namespace

TEST(CameraMove, WithoutProbesTheOrientationBlendsAndThePlacementFollowsIt) {
    Casts casts;
    CpuContext* ctx = move_machine(0, 0, &casts);
    const Quat start = about('y', 600), goal = about('y', -400);
    quat_put(camera + cam::orientation, start);
    quat_put(camera + cam::goal, goal);
    const V3 old_eye{units(1), units(2), units(3)};
    vec3_put(camera + cam::position, old_eye);
    move(ctx);
    EXPECT_TRUE(casts.seen.empty());
    EXPECT_EQ(quat_at(camera + cam::goal), goal);
    EXPECT_EQ(quat_at(camera + cam::previous), start);
    // A quarter of the way, nearly: by quat_slerp with 1023.
    quat_put(0x800a1100, start);
    quat_put(0x800a1110, goal);
    run(ctx, quat_slerp_addr, 0x800a1100, 0x800a1110, 1023, 0x800a1120);
    const Quat blended = quat_at(0x800a1120);
    EXPECT_EQ(quat_at(camera + cam::orientation), blended);
    EXPECT_NE(blended, start);
    const V3 eye = add(pivot_at, turned(ctx, blended, {0, 0, -units(distance)}));
    EXPECT_EQ(vec3_at(camera + cam::position), eye);
    EXPECT_EQ(vec3_at(camera + cam::movement), sub(eye, old_eye));
    // The last-eye words: the eye the goal would give.
    EXPECT_EQ(vec3_at(camw::last_eye), add(pivot_at, turned(ctx, goal, {0, 0, -units(distance)})));
}

TEST(CameraMove, SideProbeHitsTurnTheGoalByTheSquareOfTheHitsNearness) {
    struct Case {
        const char* what;
        CastPlan toward_s, toward_back;
        Quat goal;
    };
    const Case cases[] = {
        {"at the pivot", {true, 100, 0}, no_hit, about('y', 256)},
        {"at the end", {true, 100, 100}, no_hit, identity},
        {"half way: a quarter of the gain", {true, 100, 50}, no_hit, about('y', 64)},
        {"a length of 0 counted as 1", {true, 0, 0}, no_hit, about('y', 256)},
        {"the other side at the pivot", no_hit, {true, 100, 0}, about('y', -256)},
    };
    for (const Case& c : cases) {
        Casts casts{{c.toward_s, c.toward_back}, {}};
        CpuContext* ctx = move_machine(-1, 0, &casts);
        move(ctx);
        EXPECT_EQ(quat_at(camera + cam::goal), c.goal) << c.what;
        ASSERT_EQ(casts.seen.size(), 2u) << c.what;
    }
    // Both at the same nearness: one way and back, but for a step of the
    // table (an odd angle loses its lowest bit toward minus infinity).
    Casts casts{{{true, 100, 30}, {true, 100, 30}}, {}};
    CpuContext* ctx = move_machine(-1, 0, &casts);
    move(ctx);
    EXPECT_TRUE(near(quat_at(camera + cam::goal), identity, 7)) << ::testing::PrintToString(quat_at(camera + cam::goal));
}

TEST(CameraMove, TheSideSegmentsLieAtThePivotsHeightOutToTheSideLength) {
    struct Case {
        s32 side_length;
        s32 reach;
    };
    const Case cases[] = {{-1, units(distance)}, {30, units(30)}};
    for (const Case& c : cases) {
        Casts casts;
        CpuContext* ctx = move_machine(c.side_length, 0, &casts);
        quat_put(camera + cam::goal, about('x', 300));  // a pitched goal: the vertical part is dropped
        quat_put(camera + cam::orientation, about('x', 300));
        const V3 s = turned(ctx, about('x', 300), {-c.reach, 0, 0});
        move(ctx);
        ASSERT_EQ(casts.seen.size(), 2u);
        EXPECT_EQ(casts.seen[0].start, pivot_at);
        EXPECT_EQ(casts.seen[0].end, (V3{pivot_at.x + s.x, pivot_at.y, pivot_at.z + s.z})) << c.side_length;
        EXPECT_EQ(casts.seen[1].end, (V3{pivot_at.x - s.x, pivot_at.y, pivot_at.z - s.z})) << c.side_length;
        EXPECT_EQ(s.x, -c.reach);
    }
}

TEST(CameraMove, TheRearProbeRunsToTwiceItsReachFlattenedAndPitchesTheGoal) {
    const Quat pitched = about('x', 300);
    struct Case {
        s32 rear_length;
        V3 reach;  // R before doubling; its y is not used
    };
    Casts none;
    CpuContext* ctx = move_machine(0, -1, &none);
    const V3 goal_offset = turned(ctx, pitched, {0, 0, -units(distance)});
    const Case cases[] = {
        {-1, {goal_offset.x, 0, goal_offset.z}},
        {50, turned(ctx, pitched, {0, 0, -units(50)})},
    };
    for (const Case& c : cases) {
        Casts casts{{{true, 200, 0}}, {}};
        ctx = move_machine(0, c.rear_length, &casts);
        quat_put(camera + cam::goal, pitched);
        move(ctx);
        ASSERT_EQ(casts.seen.size(), 1u);
        EXPECT_EQ(casts.seen[0].end, (V3{pivot_at.x + 2 * c.reach.x, pivot_at.y, pivot_at.z + 2 * c.reach.z})) << c.rear_length;
        EXPECT_NE(c.reach.z, -units(c.rear_length < 0 ? distance : c.rear_length));  // flattened by the pitch
        // A hit at the pivot: the full gain 784 about x, in front of the goal.
        quat_put(scratch_quat, about('x', 784));
        quat_put(scratch_quat + 16, pitched);
        run(ctx, quat_mul_addr, scratch_quat + 32, scratch_quat + 16, scratch_quat);
        EXPECT_EQ(quat_at(camera + cam::goal), quat_at(scratch_quat + 32)) << c.rear_length;
    }
}

TEST(CameraMove, EachCastRunsTheObjectPassWithTheCameraFlagSet) {
    Casts casts;
    CpuContext* ctx = move_machine(-1, -1, &casts);
    move(ctx);
    ASSERT_EQ(casts.seen.size(), 3u);
    for (const CastSeen& s : casts.seen) {
        EXPECT_EQ(s.flag_during, 1u);
        EXPECT_EQ(s.object_pass_byte, 0u);
        EXPECT_EQ(s.include_objects, 1u);
    }
    EXPECT_EQ(ram_read32(camw::cast_flag), 0u);
    EXPECT_EQ(quat_at(camera + cam::goal), identity);
}

TEST(CameraMove, ProbesOfOtherLengthsCastNothing) {
    for (s32 length : {0, -2, s32(0x80000000)}) {
        Casts casts;
        CpuContext* ctx = move_machine(length, length, &casts);
        move(ctx);
        EXPECT_TRUE(casts.seen.empty()) << length;
    }
}

TEST(CameraMove, TheFocusTurnKeepsTheBlendAndTurnsTowardTheTarget) {
    struct Case {
        const char* what;
        u32 lookat, target;
        bool turns;
    };
    const Case cases[] = {
        {"no focus target", focus, 0, false},
        {"looking at the followed object", followed, focus, false},
        {"looking at the focus target", focus, focus, true},
    };
    for (const Case& c : cases) {
        Casts casts;
        CpuContext* ctx = move_machine(0, 0, &casts);
        const Quat start = about('y', 200);
        quat_put(camera + cam::orientation, start);
        quat_put(camera + cam::goal, start);
        const Quat marker{1, 2, 3, 4};
        quat_put(camera + cam::saved, marker);
        // The target straight beyond the pivot from the eye: no turn but the
        // full turn of 4096 - 0, which negates the quaternion.
        const V3 ahead = turned(ctx, start, {0, 0, units(3 * distance)});
        actor_place(focus, add(pivot_at, ahead));
        ram_write32(camera + cam::lookat_object, c.lookat);
        ram_write32(camw::focus_target, c.target);
        move(ctx);
        const V3 eye = add(pivot_at, turned(ctx, start, {0, 0, -units(distance)}));
        EXPECT_EQ(vec3_at(camera + cam::position), eye) << c.what;  // placed from the blend
        if (c.turns) {
            EXPECT_EQ(quat_at(camera + cam::saved), start) << c.what;
            EXPECT_EQ(quat_at(camera + cam::orientation), (Quat{-start.x, -start.y, -start.z, -start.w})) << c.what;
        } else {
            EXPECT_EQ(quat_at(camera + cam::saved), marker) << c.what;
            EXPECT_EQ(quat_at(camera + cam::orientation), start) << c.what;
        }
    }
    // A target off to the side: the orientation turns toward it.
    Casts casts;
    CpuContext* ctx = move_machine(0, 0, &casts);
    actor_place(focus, add(pivot_at, {units(300), 0, units(300)}));
    ram_write32(camera + cam::lookat_object, focus);
    ram_write32(camw::focus_target, focus);
    move(ctx);
    const Quat q = quat_at(camera + cam::orientation);
    EXPECT_NE(q.y, 0);
    EXPECT_EQ(quat_at(camera + cam::saved), identity);
}

TEST(CameraMove, CallsInOrderWithEveryProbeHittingAndAFocusTurn) {
    Casts casts{{{true, 100, 10}, {true, 100, 20}, {true, 100, 30}}, {}};
    CpuContext* ctx = move_machine(40, 60, &casts);
    actor_place(focus, add(pivot_at, {units(300), 0, units(300)}));
    ram_write32(camera + cam::lookat_object, focus);
    ram_write32(camw::focus_target, focus);
    call_trace_start();
    move(ctx);
    std::vector<u32> own;
    for (const auto& [target, ra] : call_trace_returns())
        if (ra - camera_move_addr < 0x80078178 - camera_move_addr) own.push_back(target);
    const u32 cast = world_segment_cast_addr, objects = segment_cast_objects_addr, apply = geom_apply_matrix_long_addr;
    EXPECT_EQ(own, (std::vector<u32>{quat_to_matrix_addr, apply, apply, apply,
                                     cast, objects, quat_from_angle_y_addr, quat_mul_addr,
                                     cast, objects, quat_from_angle_y_addr, quat_mul_addr,
                                     cast, objects, quat_from_angle_x_addr, quat_mul_addr,
                                     quat_slerp_addr, quat_to_matrix_addr, apply, vec3_sub_addr,
                                     direction_angles_addr, direction_angles_addr, direction_angles_addr, direction_angles_addr,
                                     quat_from_angle_y_addr, quat_mul_addr, quat_from_angle_x_addr, quat_mul_addr, quat_slerp_addr}));
}
