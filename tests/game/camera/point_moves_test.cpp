// The pivot and look-at glides, their stops, and the rail that holds the
// pivot on a segment.
#include <gtest/gtest.h>

#include "game/camera/point_moves.h"
#include "tests/game/camera/camera_machine.h"

using namespace camera_test;

namespace {

constexpr u32 goal_point = 0x800a1000, end_a = 0x800a1010, end_b = 0x800a1020;

// The fields of one steering point.
struct Point {
    const char* name;
    u32 move, stop, object, point, step, frames;
};
constexpr Point points[] = {
    {"pivot", camera_pivot_move_addr, camera_pivot_move_stop_addr, cam::followed, cam::pivot, cam::pivot_step,
     cam::pivot_frames},
    {"look-at", camera_lookat_move_addr, camera_lookat_move_stop_addr, cam::lookat_object, cam::lookat,
     cam::lookat_step, cam::lookat_frames},
};

}  // namespace

TEST(CameraPointMove, StepsTowardTheGoalOverTheCount) {
    CpuContext* ctx = camera_machine();
    const V3 start{units(10), units(-4), units(3)};
    struct Case {
        const char* what;
        V3 goal;
        u32 count;
        V3 step;
    };
    const Case cases[] = {
        {"360 units over 36 ends on the goal", {start.x + 1474560, start.y, start.z}, 36, {40960, 0, 0}},
        {"over 7 ends 3 short", {start.x + 1474560, start.y, start.z}, 7, {210651, 0, 0}},
        {"each axis truncated toward zero", {start.x - 100, start.y + 100, start.z - 7}, 3, {-33, 33, -2}},
        {"a count of 0 runs no move; the step holds the console's quotients", {start.x + 5, start.y, start.z - 5}, 0,
         {-1, -1, 1}},
        {"a negative count is stored as it is", {start.x + 40, start.y, start.z}, u32(-4), {-10, 0, 0}},
    };
    for (const Point& p : points) {
        for (const Case& c : cases) {
            camera_lay_out(followed, {0, 0, 0});
            ram_write32(camera + cam::lookat_object, other);
            actor_place(other, {0, 0, 0});
            vec3_put(camera + p.point, start);
            vec3_put(goal_point, c.goal);
            run(ctx, p.move, camera, goal_point, c.count);
            const std::string what = std::string(p.name) + ": " + c.what;
            EXPECT_EQ(vec3_at(camera + p.step), c.step) << what;
            EXPECT_EQ(ram_read32(camera + p.frames), c.count) << what;
            EXPECT_EQ(vec3_at(camera + p.point), start) << what;
            EXPECT_EQ(vec3_at(goal_point), c.goal) << what;
        }
    }
}

TEST(CameraPointMove, ANewMoveWhileOneRunsStartsFromTheObject) {
    CpuContext* ctx = camera_machine();
    const V3 start{units(1), units(2), units(3)}, object_at{units(50), units(60), units(70)};
    struct Case {
        const char* what;
        s32 frames_before;
        bool object_there;
        u16 object_flags;
        V3 from;
    };
    const Case cases[] = {
        {"a move runs: snap to the object", 5, true, 0x10, object_at},
        {"no move runs: stay", 0, true, 0x10, start},
        {"the object is being removed: stay", 5, true, 0x50, start},
        {"no object: stay", 5, false, 0x10, start},
    };
    for (const Point& p : points) {
        for (const Case& c : cases) {
            camera_lay_out(followed, {0, 0, 0});
            actor_place(other, object_at, c.object_flags);
            ram_write32(camera + p.object, c.object_there ? other : 0);
            vec3_put(camera + p.point, start);
            put_word(camera + p.frames, c.frames_before);
            vec3_put(goal_point, {object_at.x + 4096, object_at.y, object_at.z});
            run(ctx, p.move, camera, goal_point, 4);
            const std::string what = std::string(p.name) + ": " + c.what;
            EXPECT_EQ(vec3_at(camera + p.point), c.from) << what;
            const V3 step = vec3_at(camera + p.step);
            EXPECT_EQ(step, (V3{(object_at.x + 4096 - c.from.x) / 4, (object_at.y - c.from.y) / 4,
                                (object_at.z - c.from.z) / 4}))
                << what;
        }
    }
}

TEST(CameraPointMove, StopsClearOnlyTheirOwnCount) {
    CpuContext* ctx = camera_machine();
    for (const Point& p : points) {
        camera_lay_out(followed, {0, 0, 0});
        put_word(camera + cam::pivot_frames, 9);
        put_word(camera + cam::lookat_frames, 9);
        run(ctx, p.stop, camera);
        for (const Point& q : points) EXPECT_EQ(word_at(camera + q.frames), &q == &p ? 0 : 9) << p.name << " " << q.name;
    }
}

TEST(CameraRail, SetAndClear) {
    CpuContext* ctx = camera_machine();
    camera_lay_out(followed, {0, 0, 0});
    vec3_put(end_a, {1, 2, 3});
    vec3_put(end_b, {-4, -5, -6});
    run(ctx, camera_rail_set_addr, camera, end_a, end_b);
    EXPECT_EQ(ram_read32(camera + cam::rail_on), 1u);
    EXPECT_EQ(vec3_at(camera + cam::rail_a), (V3{1, 2, 3}));
    EXPECT_EQ(vec3_at(camera + cam::rail_b), (V3{-4, -5, -6}));
    run(ctx, camera_rail_clear_addr, camera);
    EXPECT_EQ(ram_read32(camera + cam::rail_on), 0u);
    EXPECT_EQ(vec3_at(camera + cam::rail_b), (V3{-4, -5, -6}));
}

TEST(CameraRail, ClampPutsThePivotOnTheSegment) {
    CpuContext* ctx = camera_machine();
    const V3 a0{0, 0, 0}, b500{2048000, 0, 0};
    struct Case {
        const char* what;
        V3 a, b, pivot, expected;
    };
    const Case cases[] = {
        {"beside the middle: the projection", a0, b500, {1024000, 409600, 0}, {1024000, 0, 0}},
        {"behind A", a0, b500, {-4096, 0, 0}, a0},
        {"beyond B", a0, b500, {2052096, 0, 0}, b500},
        {"on A itself (dot 0)", a0, b500, a0, a0},
        {"A = B holds the pivot at A", {units(3), units(4), units(5)}, {units(3), units(4), units(5)}, {units(9), 0, 0},
         {units(3), units(4), units(5)}},
        // D' = (60, 0, 0), Q' = (30, 9, 0): dot 1800, len2 3600 < 4096, t = 1800,
        // A + 60 x (1800 >> 6) = A + 1680.
        {"a rail under one unit skips the division", {100, 0, 0}, {3940, 0, 0}, {2020, 600, 0}, {1780, 0, 0}},
        // D' = (12800, 0, 12800), Q' = (6400, 2560, 6400): t = 163840000 / 80000
        // = 2048, the pivot A + D' x 32, the middle.
        {"an offset rail", {units(-100), units(10), units(20)}, {units(100), units(10), units(220)},
         {units(0), units(50), units(120)}, {0, units(10), units(120)}},
        // Sums and products are 32-bit: on a rail of 2000 units the middle's
        // dot product 128000 x 64000 wraps below 0.
        {"a long rail wraps: its middle goes to A", a0, {units(2000), 0, 0}, {units(1000), 0, 0}, a0},
    };
    for (const Case& c : cases) {
        camera_lay_out(followed, {0, 0, 0});
        vec3_put(camera + cam::rail_a, c.a);
        vec3_put(camera + cam::rail_b, c.b);
        vec3_put(camera + cam::pivot, c.pivot);
        run(ctx, camera_rail_clamp_addr, camera);
        EXPECT_EQ(vec3_at(camera + cam::pivot), c.expected) << c.what;
        EXPECT_EQ(vec3_at(camera + cam::rail_a), c.a) << c.what;
        EXPECT_EQ(vec3_at(camera + cam::rail_b), c.b) << c.what;
    }
}
