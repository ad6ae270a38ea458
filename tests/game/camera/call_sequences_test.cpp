// The whole call sequence of every camera routine that calls others:
// callee, return address and arguments, in order.
#include <gtest/gtest.h>

#include <cmath>

#include "game/camera/camera_move.h"
#include "game/camera/mode_track.h"
#include "game/camera/mode_turn.h"
#include "game/camera/point_moves.h"
#include "game/camera/quat_slerp.h"
#include "game/camera/quat_from_matrix.h"
#include "game/camera/quaternions.h"
#include "game/camera/view_build.h"
#include "game/camera/view_setup.h"
#include "game/gpu_lib/geom_atan.h"
#include "game/gpu_lib/geom_roots.h"
#include "game/gpu_lib/geom_setters.h"
#include "game/math/direction.h"
#include "game/math/isqrt_table.h"
#include "game/math/view_easing.h"
#include "game/math/vec3_ops.h"
#include "game/object_core/object_removal.h"
#include "runtime/test_seam.h"
#include "tests/game/camera/camera_machine.h"
#include "tests/game/camera/update_machine.h"
#include "tests/support/call_trace.h"

using namespace camera_test;
using namespace kit;

namespace {

constexpr u32 qa = 0x800a1000, qm = 0x800a1040, vec = 0x800a1080;

// The stack pointer a routine entered from the test runs with, lowered by
// its frame.
u32 frame_base(CpuContext* ctx, u32 size) { return ctx->r[sp] - size; }

}  // namespace

TEST(CameraCalls, QuaternionRoutines) {
    CpuContext* ctx = camera_machine();
    const u32 sp0 = ctx->r[sp];
    vec3_put(vec, {300, -400, 1200});
    call_trace_start();
    run(ctx, quat_from_rotation_vector_addr, qa, vec);
    EXPECT_EQ(call_trace(), (CallTrace{traced_call_by_address(quat_from_rotation_vector_addr, test_return, {qa, vec}),
                                       traced_call(isqrt_table_addr, 0x800761b4, {1690000}),
                                       traced_call(geom_normalize_addr, 0x800761f0, {vec, frame_base(ctx, 48) + 16}),
                                       traced_call(geom_normalize_core_addr, 0x800872d0)}));
    vec3_put(vec, {0, 0, 0});
    call_trace_start();
    run(ctx, quat_from_rotation_vector_addr, qa, vec);
    EXPECT_EQ(call_trace(), (CallTrace{traced_call_by_address(quat_from_rotation_vector_addr, test_return, {qa, vec}),
                                       traced_call(isqrt_table_addr, 0x800761b4, {0})}));

    struct Case {
        const char* what;
        Mat m;
        u32 ra;
    };
    const Case cases[] = {{"by the trace", diagonal(4096, 4096, 4096), 0x80076474},
                          {"by the largest diagonal", diagonal(-4096, 4096, -4096), 0x80076628}};
    for (const Case& c : cases) {
        mat_put(qm, c.m);
        call_trace_start();
        run(ctx, quat_from_matrix_addr, qm, qa);
        EXPECT_EQ(call_trace(), (CallTrace{traced_call_by_address(quat_from_matrix_addr, test_return, {qm, qa}),
                                           traced_call(geom_sqrt_addr, c.ra, {0x4000000})}))
            << c.what;
    }
    EXPECT_EQ(ctx->r[sp], sp0);
}

TEST(CameraCalls, ViewBuildAndSetUp) {
    CpuContext* ctx = camera_machine();
    const u32 sp0 = ctx->r[sp];
    camera_lay_out(followed, {units(1), units(2), units(3)});
    call_trace_start();
    run(ctx, camera_view_build_addr, camera);
    EXPECT_EQ(call_trace(),
              (CallTrace{traced_call_by_address(camera_view_build_addr, test_return, {camera}),
                         traced_call(quat_to_matrix_addr, 0x80077718, {camera + cam::orientation, camw::view_matrix}),
                         traced_call(matrix_set_translation_addr, 0x80077734, {camw::view_matrix, camw::view_eye})}));

    seam_replace(geom_sqrt_addr, [](CpuContext* c) {
        c->r[kit::v0] = u32(std::floor(std::sqrt(double(c->r[kit::a0]))));
    });
    put_word(camw::camera_distance, 1000);
    put_word(camw::camera_tilt, 0);
    call_trace_start();
    run(ctx, camera_view_setup_addr, camera);
    const u32 frame = frame_base(ctx, 104);
    EXPECT_EQ(call_trace(), (CallTrace{traced_call_by_address(camera_view_setup_addr, test_return, {camera}),
                                       traced_call(vec3_add_addr, 0x800797a0, {frame + 28, frame + 16, camera + cam::pivot}),
                                       traced_call(geom_sqrt_addr, 0x80079864, {1000000}),
                                       traced_call(geom_sqrt_addr, 0x80079930, {250000}),
                                       traced_call(quat_from_matrix_addr, 0x80079ae4, {frame + 48, camera + cam::goal}),
                                       traced_call(geom_sqrt_addr, 0x80076628, {0x4000000})}));
    EXPECT_EQ(ctx->r[sp], sp0);
}

TEST(CameraCalls, PointMovesAndRailClamp) {
    CpuContext* ctx = camera_machine();
    const u32 sp0 = ctx->r[sp];
    const u32 local = frame_base(ctx, 48) + 16, goal = qa;
    struct Case {
        const char* what;
        u32 routine, object, frames;
        s32 frames_before;
        u32 remove_ra, sub_ra, div_ra, point, step;
    };
    const Case cases[] = {
        {"pivot, a move running", camera_pivot_move_addr, cam::followed, cam::pivot_frames, 3, 0x800781b8, 0x800781f8,
         0x80078228, cam::pivot, cam::pivot_step},
        {"pivot, none running", camera_pivot_move_addr, cam::followed, cam::pivot_frames, 0, 0, 0x800781f8, 0x80078228,
         cam::pivot, cam::pivot_step},
        {"look-at, a move running", camera_lookat_move_addr, cam::lookat_object, cam::lookat_frames, 3, 0x80078284,
         0x800782c4, 0x800782f4, cam::lookat, cam::lookat_step},
        {"look-at, none running", camera_lookat_move_addr, cam::lookat_object, cam::lookat_frames, 0, 0, 0x800782c4,
         0x800782f4, cam::lookat, cam::lookat_step},
    };
    for (const Case& c : cases) {
        camera_lay_out(followed, {0, 0, 0});
        actor_place(other, {units(1), 0, 0});
        ram_write32(camera + c.object, other);
        put_word(camera + c.frames, c.frames_before);
        vec3_put(goal, {units(9), 0, 0});
        call_trace_start();
        run(ctx, c.routine, camera, goal, 8);
        CallTrace expected{traced_call_by_address(c.routine, test_return, {camera, goal, 8})};
        if (c.remove_ra) expected.push_back(traced_call(object_remove_pending_addr, c.remove_ra, {other}));
        expected.push_back(traced_call(vec3_sub_addr, c.sub_ra, {local, goal, camera + c.point}));
        expected.push_back(traced_call(vec3_div_by_addr, c.div_ra, {camera + c.step, camera + c.frames}));
        EXPECT_EQ(call_trace(), expected) << c.what;
        EXPECT_EQ(ctx->r[sp], sp0) << c.what;
    }

    camera_lay_out(followed, {0, 0, 0});
    call_trace_start();
    run(ctx, camera_rail_clamp_addr, camera);
    EXPECT_EQ(call_trace(),
              (CallTrace{traced_call_by_address(camera_rail_clamp_addr, test_return, {camera}),
                         traced_call(vec3_sub_addr, 0x80078340, {local, camera + cam::rail_b, camera + cam::rail_a}),
                         traced_call(vec3_sub_addr, 0x80078354, {local + 12, camera + cam::pivot, camera + cam::rail_a})}));
    EXPECT_EQ(ctx->r[sp], sp0);
}

TEST(CameraCalls, UpdateWithGlidesRailTrackingAndShake) {
    CpuContext* ctx = update_machine(mode_track);
    put_word(camw::focus_target, focus);
    put_word(camera + cam::pivot_frames, 1);
    put_word(camera + cam::lookat_frames, 1);
    put_word(camera + cam::rail_on, 1);
    const s16 amplitude[3] = {40, 60, 20};
    for (u32 k = 0; k < 3; k++) {
        ram_write16(camera + cam::shake_amplitude + 2 * k, u16(amplitude[k]));
        ram_write16(camera + cam::shake_frequency + 2 * k, 300);
    }
    put_word(camw::game_update_counter, 2);
    auto angle = [](s16 a) { return u32(sine_entry(600) * a / 4096); };
    call_trace_start();
    update(ctx);
    const u32 c = camera, frame = frame_base(ctx, 128);
    CallTrace own;
    for (const TracedCall& t : call_trace())
        if (t.ra - camera_update_addr < camera_view_setup_addr - camera_update_addr) own.push_back(t);
    EXPECT_EQ(own, (CallTrace{traced_call(vec3_add_to_addr, 0x800787f0, {c + cam::pivot, c + cam::pivot_step}),
                              traced_call(vec3_add_to_addr, 0x80078880, {c + cam::lookat, c + cam::lookat_step}),
                              traced_call(camera_rail_clamp_addr, 0x80078930, {c}),
                              traced_call(geom_sqrt_addr, 0x80078e40, {1000 * 1000 + 300 * 300}),
                              traced_call(geom_atan2_addr, 0x80078e58, {u32(-300), 1000}),
                              traced_call(direction_angles_addr, 0x80078f30, {c + cam::rotation, c + cam::position, c + cam::lookat}),
                              traced_call(camera_track_target_addr, 0x800790c8, {c}),
                              traced_call(camera_move_addr, 0x800790e8, {c}),
                              traced_call(direction_angles_addr, 0x80079100, {c + cam::rotation, c + cam::position, c + cam::lookat}),
                              traced_call(quat_from_angle_y_addr, 0x800791d0, {frame + 16, angle(60)}),
                              traced_call(quat_from_angle_x_addr, 0x800791e4, {frame + 32, angle(40)}),
                              traced_call(quat_from_angle_z_addr, 0x800791f8, {frame + 48, angle(20)}),
                              traced_call(quat_mul_addr, 0x80079210, {frame + 64, frame + 16, c + cam::orientation}),
                              traced_call(quat_mul_addr, 0x80079228, {frame + 80, frame + 64, frame + 32}),
                              traced_call(quat_mul_addr, 0x80079240, {frame + 96, frame + 80, frame + 48}),
                              traced_call(camera_view_build_addr, 0x80079380, {c})}));

    // Following: the removal check of the followed object.
    ctx = update_machine(mode_view);
    call_trace_start();
    update(ctx);
    own.clear();
    for (const TracedCall& t : call_trace())
        if (t.ra - camera_update_addr < 0x80078900 - camera_update_addr) own.push_back(t);
    EXPECT_EQ(own, (CallTrace{traced_call(object_remove_pending_addr, 0x80078820, {followed})}));
    EXPECT_EQ(ctx->r[sp], 0x801fff00u);
}

TEST(CameraCalls, SlerpAndDistanceTilt) {
    CpuContext* ctx = camera_machine();
    quat_put(qa, {0, 0, 0, 4096});
    quat_put(qa + 16, {0, 0, 0, 3000});
    call_trace_start();
    run(ctx, quat_slerp_addr, qa, qa + 16, 1023, qa + 32);
    EXPECT_EQ(call_trace(), (CallTrace{traced_call_by_address(quat_slerp_addr, test_return, {qa, qa + 16, 1023, qa + 32}),
                                       traced_call(angle_acos_addr, 0x800768dc, {3000})}));
    call_trace_start();
    run(ctx, camera_distance_tilt_set_addr, 300, 400);
    EXPECT_EQ(call_trace(), (CallTrace{traced_call_by_address(camera_distance_tilt_set_addr, test_return, {300, 400}),
                                       traced_call(geom_sqrt_addr, 0x800771c4, {250000}),
                                       traced_call(geom_atan2_addr, 0x800771d4, {400, 300})}));
    EXPECT_EQ(ctx->r[sp], 0x801fff00u);
}
