#include "game/camera/mode_midpoint.h"

#include "game/camera/camera_object.h"
#include "game/camera/camera_words.h"
#include "game/camera/vec3_copy.h"
#include "game/camera/view_setup.h"
#include "game/math/direction.h"
#include "game/math/vec3_ops.h"

using namespace kit;
using camera_code::vec3_copy;

FRAME_CHOSEN(camera_mode_midpoint, 24, ra, 16);
// The look point M at +16, the halves of the pivot and of the target at +28
// and +40, the shift count at +52 and the bearing's angle triple at +56.
FRAME_CHOSEN(camera_face_midpoint, 160, s0, 136, s1, 140, s2, 144, s3, 148, s4, 152, ra, 156);

namespace {

constexpr u32 look_point = 16, pivot_half = 28, target_half = 40, shift_count = 52, bearing = 56;
constexpr u32 unused_argument = 0xffe3e000;  // -450 units
constexpr s32 near_goal = 65, short_of_goal = 55;

}  // namespace

// a0 = camera: camera_face_midpoint with a1 = -450 units, which it ignores.
void camera_mode_midpoint(CpuContext* ctx) {
    prologue(ctx, camera_mode_midpoint_frame);
    set(ctx, a1, unused_argument);
    charge(ctx, 5);
    CALL(camera_face_midpoint, CHOSEN(0x80079b24));
    epilogue(ctx, camera_mode_midpoint_frame);
    charge(ctx, 3);
}

// a0 = camera. The look point M = (F >> 1) + (P >> 1) of the pivot F and
// the focus target's position P (F without a target) goes to the frame and to
// the reference point. Goal G = the bearing of the eye from M + 2048; d = the
// heading - G folded into -2048..2047: beyond 65 steps either way the heading
// stops 55 steps short of G on the old heading's side, else it is G. Then
// the view set-up. The camera waits in s0 and the target in s1.
void camera_face_midpoint(CpuContext* ctx) {
    prologue(ctx, camera_face_midpoint_frame);
    move(ctx, s0, a0);
    set(ctx, s1, lw(ctx, camw::focus_target));
    charge(ctx, 9);
    if (ctx->r[s1] == 0) {
        vec3_copy(ctx, ctx->r[s0] + cam::pivot, ctx->r[sp] + look_point);
        charge(ctx, 7);
    } else {
        sw(ctx, ctx->r[sp] + shift_count, 1);
        set(ctx, a0, ctx->r[sp] + pivot_half);
        set(ctx, a1, ctx->r[s0] + cam::pivot);
        set(ctx, a2, ctx->r[sp] + shift_count);
        charge(ctx, 6);
        CALL(vec3_shift_right, CHOSEN(0x80079bb8));
        set(ctx, a0, ctx->r[sp] + target_half);
        set(ctx, a1, ctx->r[s1] + cam::position);
        set(ctx, a2, ctx->r[sp] + shift_count);
        charge(ctx, 4);
        CALL(vec3_shift_right, CHOSEN(0x80079bcc));
        set(ctx, a0, ctx->r[sp] + look_point);
        set(ctx, a1, ctx->r[sp] + pivot_half);
        set(ctx, a2, ctx->r[sp] + target_half);
        charge(ctx, 4);
        CALL(vec3_add, CHOSEN(0x80079be0));
    }
    vec3_copy(ctx, ctx->r[sp] + look_point, camw::midpoint_ref);
    set(ctx, a0, ctx->r[sp] + bearing);
    set(ctx, a1, camw::midpoint_ref);
    set(ctx, a2, ctx->r[s0] + cam::position);
    charge(ctx, 12);
    CALL(direction_angles, CHOSEN(0x80079d20));
    {
        const u32 c = ctx->r[s0];
        u32 goal = (lh(ctx, ctx->r[sp] + bearing + 2) + 2048) & 0xfff;
        s32 d = s32((lhu(ctx, c + cam::heading) - goal) & 0xfff);
        if (d > 2047) d -= 4096;
        if (d > near_goal) goal += short_of_goal;
        else if (d < -near_goal) goal -= short_of_goal;
        sh(ctx, c + cam::heading, goal & 0xfff);
        move(ctx, a0, s0);
        charge(ctx, 22);
    }
    CALL(camera_view_setup, CHOSEN(0x80079db0));
    epilogue(ctx, camera_face_midpoint_frame);
    charge(ctx, 9);
}
