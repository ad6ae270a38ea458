// The camera update on Camera I's machine: the frozen world, the pivot's
// glide, removal and follow, the moves over several updates, the distance
// and tilt, the vertical and tilt follows, the mode step through the mode
// table with its entry copies, and objects of 0 from a damaged state.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include "game/camera/camera_move.h"
#include "game/camera/camera_params.h"
#include "game/camera/camera_update.h"
#include "game/camera/mode_track.h"
#include "game/camera/view_build.h"
#include "game/camera/view_setup.h"
#include "game/math/direction.h"
#include "runtime/dispatch.h"
#include "runtime/test_seam.h"
#include "tests/game/camera/update_machine.h"
#include "tests/support/call_trace.h"

using namespace camera_test;

namespace {

constexpr u32 stack_top = 0x801fff00, stack_low = 0x801ff000;

// RAM outside the stack the routines lower their frames into.
bool same_outside_stack(const std::vector<u8>& a, const std::vector<u8>& b) {
    const u32 lo = stack_low & ram_mask, hi = stack_top & ram_mask;
    return std::equal(a.begin(), a.begin() + lo, b.begin()) && std::equal(a.begin() + hi, a.end(), b.begin() + hi);
}

// The routines the camera update called itself, in order.
std::vector<u32> routines_called() {
    std::vector<u32> out;
    for (const auto& [target, ra] : call_trace_returns())
        if (ra - camera_update_addr < camera_view_setup_addr - camera_update_addr) out.push_back(target);
    return out;
}

bool called(u32 routine) {
    const std::vector<u32> r = routines_called();
    return std::find(r.begin(), r.end(), routine) != r.end();
}

void followed_rising(s32 motion_y, u16 rise = 1) {
    ram_write16(followed + camw::followed_rise, rise);
    put_word(followed + camw::followed_motion_y, motion_y);
}

}  // namespace

TEST(CameraUpdate, AFrozenWorldChangesNothing) {
    CpuContext* ctx = update_machine();
    put_word(camw::world_freeze, 1);
    vec3_put(camera + cam::position, {1, 2, 3});
    const std::vector<u8> before = ram_copy();
    update(ctx);
    EXPECT_TRUE(same_outside_stack(before, ram_copy()));
    EXPECT_EQ(ctx->r[kit::sp], stack_top);
}

TEST(CameraUpdate, CountsAndKeepsTheEyeOfTheUpdatesStart) {
    CpuContext* ctx = update_machine();
    vec3_put(camera + cam::position, {units(7), units(8), units(9)});
    put_word(camera + cam::update_count, 41);
    update(ctx);
    EXPECT_EQ(word_at(camera + cam::update_count), 42);
    // camera_move rewrites the words with the unchecked eye: pivot + the goal offset.
    EXPECT_NE(vec3_at(camw::last_eye), (V3{units(7), units(8), units(9)}));
    seam_replace(camera_move_addr, [](CpuContext*) {});
    vec3_put(camera + cam::position, {units(7), units(8), units(9)});
    update(ctx);
    EXPECT_EQ(vec3_at(camw::last_eye), (V3{units(7), units(8), units(9)}));
}

TEST(CameraUpdate, APivotGlideWinsOverTheFollowedObjectAndStopsTheVerticalFollow) {
    CpuContext* ctx = update_machine();
    vec3_put(camera + cam::pivot, {0, 0, 0});
    vec3_put(camera + cam::pivot_step, {4096, -8192, 12});
    put_word(camera + cam::pivot_frames, 2);
    followed_rising(-40960);
    ram_write16(camera + cam::follow_gain, 3);
    put_word(camw::rise_offset, 500);
    put_word(camw::rise_count, 4);
    update(ctx);
    EXPECT_EQ(vec3_at(camera + cam::pivot), (V3{4096, -8192, 12}));
    EXPECT_EQ(word_at(camera + cam::pivot_frames), 1);
    EXPECT_EQ(word_at(camw::rise_offset), 0);
    EXPECT_EQ(word_at(camw::rise_count), 0);
    update(ctx);
    update(ctx);  // the glide is over: the pivot follows again
    EXPECT_EQ(vec3_at(camera + cam::pivot).x, followed_at.x);
}

TEST(CameraUpdate, TheLookAtPointGlidesOrFollows) {
    CpuContext* ctx = update_machine();
    vec3_put(camera + cam::lookat, {0, 0, 0});
    vec3_put(camera + cam::lookat_step, {10, 20, 30});
    put_word(camera + cam::lookat_frames, 1);
    update(ctx);
    EXPECT_EQ(vec3_at(camera + cam::lookat), (V3{10, 20, 30}));
    EXPECT_EQ(word_at(camera + cam::lookat_frames), 0);
    update(ctx);
    EXPECT_EQ(vec3_at(camera + cam::lookat), followed_at);
}

TEST(CameraUpdate, AFollowedObjectBeingRemovedLeavesThePivot) {
    CpuContext* ctx = update_machine();
    vec3_put(camera + cam::pivot, {1, 2, 3});
    ram_write16(followed + cam::object_flags, 0x50);
    update(ctx);
    EXPECT_EQ(vec3_at(camera + cam::pivot), (V3{1, 2, 3}));
    ram_write16(followed + cam::object_flags, 0x10);
    update(ctx);
    EXPECT_EQ(vec3_at(camera + cam::pivot), followed_at);
}

TEST(CameraUpdate, MovesOverSeveralUpdatesStopShortOrOnTheHeadingTarget) {
    CpuContext* ctx = update_machine();
    run(ctx, camera_param3_set_addr, camera, 100, 3);
    run(ctx, camera_obj_param_set_addr, camera, 300, 8);  // 256 -> 296 by 5
    ram_write16(camera + cam::heading, 100);
    run(ctx, camera_angle_set_addr, camera, 4000, 10);  // step -19
    std::vector<s32> param3, heading;
    for (int i = 0; i < 10; i++) {
        update(ctx);
        param3.push_back(word_at(camw::params[2].current));
        heading.push_back(s16(ram_read16(camera + cam::heading)));
    }
    EXPECT_EQ(param3, (std::vector<s32>{33, 66, 99, 99, 99, 99, 99, 99, 99, 99}));
    EXPECT_EQ(heading, (std::vector<s32>{81, 62, 43, 24, 5, 4082, 4063, 4044, 4025, 4000}));
    EXPECT_EQ(word_at(camw::heading_frames), 0);
    EXPECT_EQ(word_at(camera + cam::obj_param), 296);
    EXPECT_EQ(ram_read16(camera + cam::obj_param_frames), 0);
}

TEST(CameraUpdate, DistanceTiltAndViewOffsetFromTheParameters) {
    CpuContext* ctx = update_machine();
    put_word(camw::params[0].current, 300);
    put_word(camw::params[1].current, 400);
    put_word(camw::params[2].current, 10);   // side
    put_word(camw::params[3].current, -90);  // height
    put_word(camw::params[4].current, 20);   // depth
    ram_write16(camera + cam::heading, 1024);  // sin 4096, cos 0
    update(ctx);
    EXPECT_NEAR(word_at(camw::camera_distance), 500, 1);  // the game's root table
    const s32 tilt = word_at(camw::camera_tilt);
    EXPECT_LT(tilt, 0);  // -atan2(400, 300), unmasked while +412 is 0
    EXPECT_NEAR(tilt, -603, 2);
    EXPECT_EQ(vec3_at(camw::view_offset), (V3{-(4096 * 20), -90 * 4096, 4096 * 10}));
}

TEST(CameraUpdate, TheVerticalFollowLiftsThePivotWhileRisesOutnumberFalls) {
    CpuContext* ctx = update_machine();
    ram_write16(camera + cam::follow_gain, 2);
    followed_rising(-8192);  // moving up 2 units an update
    update(ctx);
    EXPECT_EQ(word_at(camw::rise_count), 1);
    EXPECT_EQ(word_at(camw::rise_offset), 4);
    EXPECT_EQ(vec3_at(camera + cam::pivot).y, followed_at.y + 4);
    update(ctx);
    EXPECT_EQ(word_at(camw::rise_offset), 8);
    EXPECT_EQ(vec3_at(camera + cam::pivot).y, followed_at.y + 8);
    // A motion of 0 counts as a fall: the count drops, the offset stays.
    followed_rising(0);
    update(ctx);
    EXPECT_EQ(word_at(camw::rise_count), 1);
    EXPECT_EQ(word_at(camw::rise_offset), 8);
    update(ctx);
    EXPECT_EQ(word_at(camw::rise_count), 0);
    EXPECT_EQ(vec3_at(camera + cam::pivot).y, followed_at.y);
    // Without the object's own switch both words clear.
    followed_rising(-8192, 0);
    update(ctx);
    EXPECT_EQ(word_at(camw::rise_count), 0);
    EXPECT_EQ(word_at(camw::rise_offset), 0);
}

TEST(CameraUpdate, TheTiltFollowTakesTheGainOrHalfOfItThenMasks) {
    CpuContext* ctx = update_machine();
    put_word(camw::params[0].current, 300);
    put_word(camw::params[1].current, 400);
    update(ctx);
    const s32 tilt = word_at(camw::camera_tilt);
    struct Case {
        const char* what;
        s32 motion;
        s32 tilt;
    };
    const Case cases[] = {
        {"rising", -4096, (tilt - 100) & 0xfff},
        {"falling", 4096, (tilt - 50) & 0xfff},
        {"still", 0, tilt & 0xfff},
    };
    ram_write16(camera + cam::tilt_follow_gain, 100);
    for (const Case& c : cases) {
        followed_rising(c.motion, 0);
        update(ctx);
        EXPECT_EQ(word_at(camw::camera_tilt), c.tilt) << c.what;
    }
}

TEST(CameraUpdate, TheModeTableChoosesTheCase) {
    struct Case {
        s32 mode;
        u32 routine;  // 0: none
        u32 restore;  // the orientation restore word after, from 7
    };
    const Case cases[] = {
        {mode_view, camera_view_setup_addr, 0},
        {mode_track, camera_track_target_addr, 1},
        {mode_near, camera_track_target_near_addr, 1},
        {mode_rejoin, 0, 7},
        {1, 0, 7},
        {21, 0, 7},
        {-1, 0, 7},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = update_machine(c.mode);
        put_word(camw::orient_restore, 7);
        call_trace_start();
        update(ctx);
        const std::vector<u32> r = routines_called();
        const u32 modes[] = {camera_view_setup_addr, camera_track_target_addr, camera_track_target_near_addr};
        for (u32 m : modes) EXPECT_EQ(std::count(r.begin(), r.end(), m), m == c.routine ? 1 : 0) << c.mode << " " << std::hex << m;
        EXPECT_EQ(std::count(r.begin(), r.end(), camera_move_addr), 1) << c.mode;
        EXPECT_EQ(std::count(r.begin(), r.end(), direction_angles_addr), 2) << c.mode;
        EXPECT_EQ(r.back(), camera_view_build_addr) << c.mode;
        EXPECT_EQ(ram_read32(camw::orient_restore), c.restore) << c.mode;
    }
}

TEST(CameraUpdate, TrackingModesPutTheSavedOrientationBackAfterTheViewBuild) {
    CpuContext* ctx = update_machine(mode_track);
    put_word(camw::focus_target, focus);
    Quat built{};
    seam_replace(camera_view_build_addr, [&built](CpuContext* c) {
        built = quat_at(camera + cam::orientation);
        camera_view_build(c);
    });
    update(ctx);
    // The view was built from the orientation turned toward the target; the
    // object keeps the one from before that turn (+476, kept by camera_move).
    const Quat saved = quat_at(camera + cam::saved);
    EXPECT_NE(built, saved);
    EXPECT_EQ(quat_at(camera + cam::orientation), saved);
}

TEST(CameraUpdate, EachCaseLabelRunsTheSameThroughItsEntryCopy) {
    struct Case {
        s32 mode;
        u32 label, routine;
    };
    const Case cases[] = {
        {mode_view, label_view, camera_view_setup_addr},
        {mode_track, label_track, camera_track_target_addr},
        {mode_near, label_near, camera_track_target_near_addr},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = update_machine(c.mode);
        put_word(camw::focus_target, focus);
        ram_write16(camera + cam::shake_amplitude + 2, 40);
        ram_write16(camera + cam::shake_frequency + 2, 300);
        put_word(camw::game_update_counter, 3);
        const u32 restore_before = 5;
        put_word(camw::orient_restore, restore_before);
        // At the mode routine's call: the machine as the case left it.
        bool capture = true;
        CpuContext at_call{};
        std::vector<u8> ram_at_call;
        NativeFn routine = function_map_lookup(c.routine);
        seam_replace(c.routine, [&](CpuContext* x) {
            if (capture) {
                at_call = *x;
                ram_at_call = ram_copy();
                capture = false;
            }
            routine(x);
        });
        update(ctx);
        const std::vector<u8> from_entry = ram_copy();
        const CpuContext after_entry = *ctx;

        // The same machine at the label: the case's own word as before it.
        std::copy(ram_at_call.begin(), ram_at_call.end(), ram);
        ram_write32(camw::orient_restore, restore_before);
        const u64 cycles = ctx->cycles;
        *ctx = at_call;
        ctx->cycles = cycles;
        call_trace_start();
        call_mips(ctx, c.label);
        EXPECT_EQ(call_trace_returns().front().first, c.label) << std::hex << c.label;
        EXPECT_EQ(call_trace_returns()[1].first, c.routine) << std::hex << c.label;
        EXPECT_TRUE(ram_copy() == from_entry) << std::hex << c.label;
        for (u32 r : {u32(kit::s0), u32(kit::s1), u32(kit::s2), u32(kit::sp), u32(kit::ra)})
            EXPECT_EQ(ctx->r[r], after_entry.r[r]) << std::hex << c.label << " register " << std::dec << r;
        EXPECT_EQ(ctx->r[kit::sp], stack_top);
        EXPECT_EQ(ctx->r[kit::ra], test_return);
    }
}

TEST(CameraUpdateDeathTest, AModeTableWordOutsideItsLabelsIsFatal) {
    EXPECT_EXIT(
        {
            CpuContext* ctx = update_machine(mode_rejoin);
            ram_write32(camw::mode_table + 4 * (mode_rejoin - 2), 0x800790a8);
            update(ctx);
        },
        ::testing::KilledBySignal(SIGABRT), "jump table at 8007909C: target 800790A8 not in table");
}

// A state loaded with the followed and look-at objects at 0: the pivot and
// the look-at point keep their values and the follows read nothing.
TEST(CameraUpdate, FollowedAndLookAtObjectsOf0SkipWhatWouldReadThem) {
    CpuContext* ctx = update_machine(mode_rejoin);
    ram_write32(camera + cam::followed, 0);
    ram_write32(camera + cam::lookat_object, 0);
    vec3_put(camera + cam::pivot, {1, 2, 3});
    vec3_put(camera + cam::lookat, {4, 5, 6});
    ram_write16(camera + cam::follow_gain, 3);
    ram_write16(camera + cam::tilt_follow_gain, 100);
    put_word(camw::rise_offset, 12);
    put_word(camw::rise_count, 2);
    put_word(camw::params[1].current, 300);  // a negative tilt, which the tilt follow would mask
    // What low RAM would have offered as an object at 0.
    for (u32 a = 0x80000000; a < 0x80000300; a += 4) ram_write32(a, 0x01010101);
    call_trace_start();
    update(ctx);
    EXPECT_EQ(vec3_at(camera + cam::pivot), (V3{1, 2, 3}));
    EXPECT_EQ(vec3_at(camera + cam::lookat), (V3{4, 5, 6}));
    EXPECT_EQ(word_at(camw::rise_offset), 12);
    EXPECT_EQ(word_at(camw::rise_count), 2);
    EXPECT_LT(word_at(camw::camera_tilt), 0);  // not masked: the tilt follow did not run
    EXPECT_FALSE(called(0x80062f48));          // no removal check of an object at 0
    EXPECT_EQ(ctx->r[kit::sp], stack_top);
}
