// The four camera mode routines with bearings and distances chosen call by
// call: the heading's turn bands, the distance rules and their private
// words, the midpoint's look point, and the two wrappers the game enters by
// address.
#include <gtest/gtest.h>

#include <cstring>

#include "game/camera/mode_midpoint.h"
#include "game/camera/mode_track.h"
#include "game/camera/mode_turn.h"
#include "game/camera/view_setup.h"
#include "tests/game/camera/camera_doubles.h"
#include "tests/support/call_trace.h"

using namespace camera_test;

namespace {

constexpr u32 focus = 0x80100c00;
constexpr V3 pivot_at{units(10), 0, units(20)};

// The camera with a focus target (or none), bearings and distances chosen,
// and the view set-up counted.
struct Modes {
    Bearings bearings;
    Distances distances;
    int setups = 0;
};
CpuContext* modes_machine(Modes* m, bool with_target = true) {
    CpuContext* ctx = camera_machine();
    camera_lay_out(followed, pivot_at);
    actor_place(focus, {units(10), 0, units(-2000)});
    ram_write32(camw::focus_target, with_target ? focus : 0);
    bearings_double(&m->bearings);
    distances_double(&m->distances);
    seam_replace(camera_view_setup_addr, [m](CpuContext*) { m->setups++; });
    return ctx;
}

u16 heading() { return ram_read16(camera + cam::heading); }
void heading_put(s32 h) { ram_write16(camera + cam::heading, u16(h)); }

// The turn that a bearing `diff` steps off the heading brings, by band.
struct Band {
    s32 diff, limit, pivot_distance, change;
};

}  // namespace

TEST(CameraModes, WithoutAFocusTargetTheTrackingModesOnlyAimAtTheFollowedObject) {
    for (u32 routine : {camera_track_target_addr, camera_track_target_near_addr}) {
        Modes m;
        CpuContext* ctx = modes_machine(&m, false);
        ram_write32(camera + cam::lookat_object, other);
        heading_put(1234);
        put_word(camw::camera_distance, 777);
        put_word(camw::camera_tilt, 55);
        vec3_put(camw::view_offset, {1, 2, 3});
        run(ctx, routine, camera);
        EXPECT_EQ(ram_read32(camera + cam::lookat_object), followed);
        EXPECT_EQ(heading(), 1234);
        EXPECT_EQ(word_at(camw::camera_distance), 777);
        EXPECT_EQ(word_at(camw::camera_tilt), 55);
        EXPECT_EQ(vec3_at(camw::view_offset), (V3{1, 2, 3}));
        EXPECT_TRUE(m.bearings.from_to.empty());
        EXPECT_EQ(m.setups, 1);
        EXPECT_EQ(ctx->r[kit::sp], 0x801fff00u);
    }
}

TEST(CameraModes, TargetTrackingTurnsTheHeadingByBand) {
    const Band bands[] = {
        {8, 15, 2000, 0},    {9, 15, 2000, 9},     {256, 15, 2000, 9},  {257, 15, 2000, 15},
        {512, 15, 2000, 15}, {513, 15, 2000, 16},  {600, 15, 2000, 45}, {-8, 15, 2000, 0},
        {-9, 15, 2000, -9},  {-256, 15, 2000, -9}, {-257, 15, 2000, -15}, {-512, 15, 2000, -15},
        {-513, 15, 2000, -16}, {-600, 15, 2000, -45}, {9, 0, 2000, 9},   {600, 0, 2000, 0},
        {600, 15, 1000, 0},  {600, 15, 1001, 45},
    };
    for (const Band& b : bands) {
        Modes m;
        m.bearings.yaw = {0, 0, 0};  // the pivot's bearing of the target is 0
        m.distances.value = {b.pivot_distance, 1500};
        CpuContext* ctx = modes_machine(&m);
        put_word(camera + cam::turn_limit, b.limit);
        heading_put((-b.diff) & 0xfff);
        run(ctx, camera_track_target_addr, camera);
        EXPECT_EQ(heading(), u16((-b.diff + b.change) & 0xfff)) << b.diff << " limit " << b.limit << " at " << b.pivot_distance;
    }
}

TEST(CameraModes, NearTargetTrackingTurnsOnlyBeyond256) {
    const Band bands[] = {
        {256, 15, 2000, 0},    {257, 15, 2000, 15},  {512, 15, 2000, 15}, {513, 15, 2000, 16}, {-256, 15, 2000, 0},
        {-257, 15, 2000, -15}, {-513, 15, 2000, -16}, {900, 0, 2000, 0},  {900, 15, 1000, 0},  {900, 15, 1001, 45},
    };
    for (const Band& b : bands) {
        Modes m;
        m.bearings.yaw = {0};
        m.distances.value = {b.pivot_distance};
        CpuContext* ctx = modes_machine(&m);
        put_word(camera + cam::turn_limit, b.limit);
        heading_put((-b.diff) & 0xfff);
        run(ctx, camera_track_target_near_addr, camera);
        EXPECT_EQ(heading(), u16((-b.diff + b.change) & 0xfff)) << b.diff << " limit " << b.limit << " at " << b.pivot_distance;
    }
}

TEST(CameraModes, AHeadingOutsideTheTurnIsBroughtInto0To4095) {
    for (u32 routine : {camera_track_target_addr, camera_track_target_near_addr}) {
        Modes m;
        m.bearings.yaw = {0, 0, 0};
        m.distances.value = {500, 500};  // near: no turn
        CpuContext* ctx = modes_machine(&m);
        heading_put(-5);
        run(ctx, routine, camera);
        EXPECT_EQ(heading(), 4091);
    }
}

TEST(CameraModes, TargetTrackingAimsAtTheTargetAndTakesTheMeanDistanceWithinItsBand) {
    Modes m;
    // Per call: the pivot's bearing of the eye 1024, the target's 700, the
    // pivot's bearing of the target 0 (no turn from heading 0): sin(1024 +
    // E - 700) = 1 with E = 700 eased on itself.
    const s32 d2[] = {1500, 1000, 100, 5000};
    for (int i = 0; i < 4; i++) {
        for (s16 y : {1024, 700, 0}) m.bearings.yaw.push_back(y);
        m.distances.value.push_back(2000);
        m.distances.value.push_back(d2[i]);
    }
    CpuContext* ctx = modes_machine(&m);
    const s32 raw[] = {1500 * 6553 >> 12, 1000 * 6553 >> 12, 100 * 6553 >> 12, 5000 * 6553 >> 12};
    const s32 want[] = {raw[0], (raw[0] + raw[1]) >> 1, 1700, 3000};
    for (int i = 0; i < 4; i++) {
        run(ctx, camera_track_target_addr, camera);
        EXPECT_EQ(word_at(camw::camera_distance), want[i]) << i;
        EXPECT_EQ(word_at(camw::track_distance), raw[i]) << i;
    }
    EXPECT_EQ(raw[0], 2399);
    EXPECT_EQ(ram_read32(camera + cam::lookat_object), focus);
    EXPECT_EQ(word_at(camw::camera_tilt), 130);
    EXPECT_EQ(vec3_at(camw::view_offset), (V3{0, -368640, 0}));
    EXPECT_EQ(s16(ram_read16(camw::track_angles + 2)), 700);
    EXPECT_EQ(word_at(camw::track_angles_ready), 1);
    EXPECT_EQ(word_at(camw::track_distance_ready), 1);
    EXPECT_EQ(m.setups, 4);
    // The points each call measured.
    EXPECT_EQ(m.distances.between[0], (std::pair<u32, u32>{camera + cam::pivot, focus + cam::position}));
    EXPECT_EQ(m.distances.between[1], (std::pair<u32, u32>{focus + cam::position, camera + cam::position}));
    EXPECT_EQ(m.bearings.from_to[0], (std::pair<u32, u32>{camera + cam::pivot, camera + cam::position}));
    EXPECT_EQ(m.bearings.from_to[1], (std::pair<u32, u32>{focus + cam::position, camera + cam::position}));
    EXPECT_EQ(m.bearings.from_to[2], (std::pair<u32, u32>{camera + cam::pivot, focus + cam::position}));
}

TEST(CameraModes, TargetTrackingEasesTheStoredBearingHalfWay) {
    struct Case {
        s16 stored, bearing, eased;
    };
    const Case cases[] = {{4000, 100, 2}, {100, 4000, 2}, {100, 99, 99}, {100, 300, 200}};
    for (const Case& c : cases) {
        Modes m;
        m.bearings.yaw = {0, c.bearing, 0};
        m.distances.value = {2000, 1500};
        CpuContext* ctx = modes_machine(&m);
        put_word(camw::track_angles_ready, 1);
        ram_write16(camw::track_angles + 2, u16(c.stored));
        run(ctx, camera_track_target_addr, camera);
        EXPECT_EQ(s16(ram_read16(camw::track_angles + 2)), c.eased) << c.stored << " " << c.bearing;
    }
}

TEST(CameraModes, NearTrackingEasesTheDistanceTo1700AcrossFights) {
    Modes m;
    m.distances.value = std::vector<s32>(10, 2000);
    CpuContext* ctx = modes_machine(&m);
    put_word(camw::camera_distance, 3000);
    std::vector<s32> seen;
    for (int i = 0; i < 4; i++) {
        run(ctx, camera_track_target_near_addr, camera);
        seen.push_back(word_at(camw::camera_distance));
    }
    EXPECT_EQ(seen, (std::vector<s32>{2350, 2025, 1862, 1781}));
    EXPECT_EQ(word_at(camw::camera_tilt), 100);
    EXPECT_EQ(vec3_at(camw::view_offset), (V3{0, -368640, 0}));
    // A later fight goes on from the eased value, not from the distance then.
    put_word(camw::camera_distance, 1000);
    run(ctx, camera_track_target_near_addr, camera);
    EXPECT_EQ(word_at(camw::camera_distance), (1700 + 1781) >> 1);

    Modes fresh;
    fresh.distances.value = {2000, 2000};
    ctx = modes_machine(&fresh);
    put_word(camw::camera_distance, 1000);
    run(ctx, camera_track_target_near_addr, camera);
    EXPECT_EQ(word_at(camw::camera_distance), 1350);
    run(ctx, camera_track_target_near_addr, camera);
    EXPECT_EQ(word_at(camw::camera_distance), 1525);
}

TEST(CameraModes, MidpointFacingStopsShortOfTheGoalBeyond65Steps) {
    struct Case {
        s32 goal, d, heading;
    };
    const Case cases[] = {
        {1000, 0, 1000},    {1000, 65, 1000},    {1000, 66, 1055},   {1000, -65, 1000},
        {1000, -66, 945},   {1000, 2047, 1055},  {1000, -2048, 945}, {4090, 100, 49},
    };
    for (const Case& c : cases) {
        Modes m;
        m.bearings.yaw = {s16((c.goal - 2048) & 0xfff)};
        CpuContext* ctx = modes_machine(&m);
        heading_put((c.goal + c.d) & 0xfff);
        run(ctx, camera_mode_midpoint_addr, camera);
        EXPECT_EQ(heading(), u16(c.heading)) << c.goal << " " << c.d;
        EXPECT_EQ(m.setups, 1);
        EXPECT_EQ(m.bearings.from_to[0], (std::pair<u32, u32>{camw::midpoint_ref, camera + cam::position}));
    }
}

TEST(CameraModes, TheMidpointIsHalfwayBetweenPivotAndTargetOrThePivot) {
    Modes m;
    CpuContext* ctx = modes_machine(&m);
    vec3_put(camera + cam::pivot, {3, -7, units(10)});
    actor_place(focus, {3, 5, units(30)});
    run(ctx, camera_mode_midpoint_addr, camera);
    EXPECT_EQ(vec3_at(camw::midpoint_ref), (V3{2, -2, units(20)}));  // each half loses its lowest bit
    ram_write32(camw::focus_target, 0);
    run(ctx, camera_mode_midpoint_addr, camera);
    EXPECT_EQ(vec3_at(camw::midpoint_ref), (V3{3, -7, units(10)}));
}

// The heading faces this call's look point, whatever the stack held before.
TEST(CameraModes, MidpointFacingIgnoresWhatTheStackHeldBefore) {
    s32 headings[2];
    for (int garbage = 0; garbage < 2; garbage++) {
        CpuContext* ctx = camera_machine();
        camera_lay_out(followed, pivot_at);
        vec3_put(camera + cam::position, {units(200), units(-50), units(400)});
        actor_place(focus, {units(-600), 0, units(-900)});
        ram_write32(camw::focus_target, focus);
        vec3_put(camw::midpoint_ref, {units(5000), 0, units(5000)});
        if (garbage)
            for (u32 a = 0x801fe000; a < 0x801fff00; a += 4) ram_write32(a, 0x9e3779b9u * a);
        run(ctx, camera_mode_midpoint_addr, camera);
        headings[garbage] = ram_read16(camera + cam::heading);
        EXPECT_EQ(vec3_at(camw::midpoint_ref), (V3{(pivot_at.x >> 1) + (units(-600) >> 1), 0, (pivot_at.z >> 1) + (units(-900) >> 1)}));
    }
    EXPECT_EQ(headings[0], headings[1]);
}

TEST(CameraModes, TheWrappersPassTheCameraOn) {
    Modes m;
    CpuContext* ctx = modes_machine(&m);
    seam_replace(camera_face_midpoint_addr, [](CpuContext*) {});
    seam_replace(camera_turn_to_target_addr, [](CpuContext*) {});
    call_trace_start();
    run(ctx, camera_mode_midpoint_addr, camera);
    run(ctx, camera_mode_turn_to_target_addr, camera);
    EXPECT_EQ(call_trace(), (CallTrace{traced_call_by_address(camera_mode_midpoint_addr, test_return, {camera}),
                                       traced_call(camera_face_midpoint_addr, 0x80079b24, {camera, 0xffe3e000}),
                                       traced_call_by_address(camera_mode_turn_to_target_addr, test_return, {camera}),
                                       traced_call(camera_turn_to_target_addr, 0x8007a5ec, {camera})}));
    EXPECT_EQ(ctx->r[kit::sp], 0x801fff00u);
}

TEST(CameraModes, TurnToTargetStepsTheHeadingWithinTheLimit) {
    struct Case {
        const char* what;
        s32 heading, bearing, limit, after;
    };
    const Case cases[] = {
        {"limit 0", 100, 600, 0, 100},
        {"limit 2048: on the bearing", 100, 2000, 2048, 2000},
        {"3000 ahead is 1096 back, cut", 100, 3100, 15, 85},
        {"3000 ahead, a wide limit", 100, 3100, 2000, 4096 + 100 - 1096},
        {"over the wrap", 4090, 4, 15, 4},
        {"a small step forward", 100, 110, 15, 110},
        {"a step forward, cut", 100, 300, 15, 115},
    };
    for (const Case& c : cases) {
        Modes m;
        m.bearings.yaw = {s16(c.bearing)};
        m.distances.value = {500};
        CpuContext* ctx = modes_machine(&m);
        heading_put(c.heading);
        put_word(camera + cam::turn_limit, c.limit);
        run(ctx, camera_turn_to_target_addr, camera);
        EXPECT_EQ(heading(), u16(c.after)) << c.what;
        EXPECT_EQ(vec3_at(camw::view_offset), (V3{0, -368640, 0})) << c.what;
        EXPECT_EQ(m.setups, 1) << c.what;
    }
}

TEST(CameraModes, TurnToTargetTakesDistanceAndTiltFromTheTargetsReach) {
    struct Case {
        bool target;
        s32 reach;  // distance_approx's answer
        u32 h, v;
    };
    const Case cases[] = {{false, 0, 1124, 256}, {true, 3071, 3171, 767}, {true, 3072, 3172, 768},
                          {true, 5000, 3172, 768}, {true, 0, 100, 0}};
    for (const Case& c : cases) {
        Modes m;
        m.distances.value = {c.reach};
        CpuContext* ctx = modes_machine(&m, c.target);
        heading_put(321);
        std::pair<u32, u32> args{};
        seam_replace(camera_distance_tilt_set_addr, [&args](CpuContext* x) {
            args = {x->r[kit::a0], x->r[kit::a1]};
            camera_distance_tilt_set(x);
        });
        run(ctx, camera_turn_to_target_addr, camera);
        EXPECT_EQ(args, (std::pair<u32, u32>{c.h, c.v})) << c.reach;
        if (!c.target) EXPECT_EQ(heading(), 321);
    }
}

TEST(CameraModes, DistanceAndTiltOfAHorizontalDistanceAndAHeight) {
    struct Case {
        s32 h, v, distance, tilt;
    };
    const Case cases[] = {{1124, 256, 1152, 146}, {3172, 768, 3263, 155}, {100, 0, 100, 0}};
    CpuContext* ctx = camera_machine();
    for (const Case& c : cases) {
        run(ctx, camera_distance_tilt_set_addr, u32(c.h), u32(c.v));
        // geom_sqrt keeps eight significant bits of its argument's root table.
        EXPECT_NEAR(word_at(camw::camera_distance), c.distance, c.distance / 256 + 1) << c.h;
        EXPECT_NEAR(word_at(camw::camera_tilt), c.tilt, 1) << c.h;
    }
}
