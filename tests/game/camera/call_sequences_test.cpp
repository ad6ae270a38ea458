// The whole call sequence of every camera routine that calls others:
// callee, return address and arguments, in order.
#include <gtest/gtest.h>

#include <cmath>

#include "game/camera/point_moves.h"
#include "game/camera/quat_from_matrix.h"
#include "game/camera/quaternions.h"
#include "game/camera/view_build.h"
#include "game/camera/view_setup.h"
#include "game/gpu_lib/geom_roots.h"
#include "game/gpu_lib/geom_setters.h"
#include "game/math/isqrt_table.h"
#include "game/math/vec3_ops.h"
#include "game/object_core/object_remove_pending.h"
#include "runtime/test_seam.h"
#include "tests/game/camera/camera_machine.h"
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
