#include "game/camera/camera_update.h"

#include "game/camera/camera_move.h"
#include "game/camera/camera_object.h"
#include "game/camera/camera_shake.h"
#include "game/camera/camera_words.h"
#include "game/camera/free_camera.h"
#include "game/camera/mode_track.h"
#include "game/camera/point_moves.h"
#include "game/camera/vec3_copy.h"
#include "game/camera/view_build.h"
#include "game/camera/view_setup.h"
#include "game/gpu_lib/geom_atan.h"
#include "game/gpu_lib/geom_roots.h"
#include "game/math/direction.h"
#include "game/math/sine_table.h"
#include "game/math/vec3_ops.h"
#include "game/math/vector_forms.h"
#include "game/object_core/object_removal.h"

using namespace kit;
using camera_code::vec3_copy;
using vector_forms::mul;

// The shake's records from +16 on.
FRAME_CHOSEN(camera_update, 128, s0, 112, s1, 116, s2, 120, ra, 124);

namespace {

// The moves over several updates: parameters 1 and 2, the heading (its step
// added on every update but the last, which stores the target), parameters
// 3, 4 and 5. A parameter keeps what its truncated step leaves.
void moves_advance(CpuContext* ctx, u32 c) {
    auto param = [ctx](u32 n) {
        const camw::Param& p = camw::params[n - 1];
        const u32 frames = lw(ctx, p.frames);
        charge(ctx, 3);
        if (frames == 0) return;
        sw(ctx, p.frames, frames - 1);
        sw(ctx, p.current, lw(ctx, p.current) + lw(ctx, p.step));
        charge(ctx, 5);
    };
    param(1);
    param(2);
    {
        const u32 frames = lw(ctx, camw::heading_frames);
        charge(ctx, 3);
        if (frames != 0) {
            sw(ctx, camw::heading_frames, frames - 1);
            if (frames - 1 != 0) sh(ctx, c + cam::heading, (lhu(ctx, c + cam::heading) + lhu(ctx, camw::heading_step)) & 0xfff);
            else sh(ctx, c + cam::heading, lhu(ctx, camw::heading_target));
            charge(ctx, 9);
        }
    }
    param(3);
    param(4);
    param(5);
}

// The view offset from parameters 3 to 5 turned by the heading h:
// (-(cos h p3 + sin h p5), p4 << 12, sin h p3 - cos h p5).
void view_offset_set(CpuContext* ctx, u32 c) {
    const u32 h = lhu(ctx, c + cam::heading);
    const u32 s = sines::sine(ctx, h), co = sines::cosine(ctx, h);
    const u32 p3 = lw(ctx, camw::params[2].current), p4 = lw(ctx, camw::params[3].current), p5 = lw(ctx, camw::params[4].current);
    sw(ctx, camw::view_offset, 0u - (mul(ctx, co, p3) + mul(ctx, s, p5)));
    sw(ctx, camw::view_offset + 4, sll(p4, 12));
    sw(ctx, camw::view_offset + 8, mul(ctx, s, p3) - mul(ctx, co, p5));
    charge(ctx, 26);
}

// The vertical follow and the tilt follow of the followed object F (not 0).
// While F asks for it (+570), the camera's gain g (+414) is set and no pivot
// glide runs: the rise count goes up while F moves up (y motion negative),
// down otherwise; the rise offset gathers (-y >> 12) g and lifts the pivot
// while the count is positive. Otherwise both words are cleared. The tilt
// gain t (+412) takes t (F moving up) or t >> 1 (down) off the tilt, then the
// tilt is masked to 12 bits.
void follow(CpuContext* ctx, u32 c, u32 f) {
    const u32 gain = lh(ctx, c + cam::follow_gain);
    charge(ctx, 6);
    if (lhu(ctx, f + camw::followed_rise) != 0 && gain != 0 && lw(ctx, c + cam::pivot_frames) == 0) {
        const u32 motion = lw(ctx, f + camw::followed_motion_y);
        const u32 count = lw(ctx, camw::rise_count) + (s32(motion) < 0 ? 1 : 0xffffffffu);
        sw(ctx, camw::rise_count, count);
        const u32 offset = lw(ctx, camw::rise_offset) + mul(ctx, sra(0u - motion, 12), gain);
        sw(ctx, camw::rise_offset, offset);
        charge(ctx, 16);
        if (s32(count) > 0) {
            sw(ctx, c + cam::pivot + 4, lw(ctx, c + cam::pivot + 4) + offset);
            charge(ctx, 4);
        }
    } else {
        sw(ctx, camw::rise_offset, 0);
        sw(ctx, camw::rise_count, 0);
        charge(ctx, 2);
    }
    const u32 tilt_gain = lh(ctx, c + cam::tilt_follow_gain);
    charge(ctx, 3);
    if (tilt_gain == 0) return;
    const s32 motion = s32(lw(ctx, f + camw::followed_motion_y));
    u32 tilt = lw(ctx, camw::camera_tilt);
    if (motion < 0) tilt -= tilt_gain;
    else if (motion > 0) tilt -= sra(tilt_gain, 1);
    sw(ctx, camw::camera_tilt, tilt & 0xfff);
    charge(ctx, 10);
}

}  // namespace

// a0 = camera; no result. Nothing while the world is frozen. Otherwise: the
// eye goes to the last-eye words and the update counter counts; the pivot
// glides (+332) or follows the followed object unless that is being
// removed; the look-at point glides (+368) or follows the look-at object;
// the object parameter's move advances; the rail holds the pivot; the free
// camera; the moves over several updates; the distance and the tilt from
// parameters 1 and 2, the view offset from 3 to 5; the aim; the vertical and
// tilt follows; the mode's case through the table (modes 2 to 20, its label
// words game data); the move, the aim again, the shake, the view record and,
// after a tracking mode, the saved orientation put back. A followed or
// look-at object of 0 (a damaged state) skips what would read it. The camera
// waits in s0.
void camera_update_body(CpuContext* ctx, u32 entry) {
    MIPS_ENTER(entry, camera_update_LABELS)
    prologue(ctx, camera_update_frame);
    move(ctx, s0, a0);
    charge(ctx, 8);
    if (lw(ctx, camw::world_freeze) != 0) {
        epilogue(ctx, camera_update_frame);
        charge(ctx, 6);
        return;
    }
    {
        const u32 c = ctx->r[s0];
        vec3_copy(ctx, c + cam::position, camw::last_eye);
        sw(ctx, c + cam::update_count, lw(ctx, c + cam::update_count) + 1);
        charge(ctx, 12);
    }
    // The pivot.
    if (lw(ctx, ctx->r[s0] + cam::pivot_frames) != 0) {
        set(ctx, a0, ctx->r[s0] + cam::pivot);
        set(ctx, a1, ctx->r[s0] + cam::pivot_step);
        charge(ctx, 5);
        CALL(vec3_add_to, CHOSEN(0x800787f0));
        sw(ctx, ctx->r[s0] + cam::pivot_frames, lw(ctx, ctx->r[s0] + cam::pivot_frames) - 1);
        charge(ctx, 4);
    } else if (lw(ctx, ctx->r[s0] + cam::followed) != 0) {
        set(ctx, a0, lw(ctx, ctx->r[s0] + cam::followed));
        charge(ctx, 6);
        CALL(object_remove_pending, CHOSEN(0x80078820));
        charge(ctx, 2);
        if (ctx->r[v0] == 0) {
            vec3_copy(ctx, lw(ctx, ctx->r[s0] + cam::followed) + cam::position, ctx->r[s0] + cam::pivot);
            charge(ctx, 7);
        }
    } else {
        charge(ctx, 5);
    }
    // The look-at point.
    if (lw(ctx, ctx->r[s0] + cam::lookat_frames) != 0) {
        set(ctx, a0, ctx->r[s0] + cam::lookat);
        set(ctx, a1, ctx->r[s0] + cam::lookat_step);
        charge(ctx, 5);
        CALL(vec3_add_to, CHOSEN(0x80078880));
        sw(ctx, ctx->r[s0] + cam::lookat_frames, lw(ctx, ctx->r[s0] + cam::lookat_frames) - 1);
        charge(ctx, 4);
    } else {
        const u32 object = lw(ctx, ctx->r[s0] + cam::lookat_object);
        if (object != 0) vec3_copy(ctx, object + cam::position, ctx->r[s0] + cam::lookat);
        charge(ctx, 10);
    }
    {
        const u32 c = ctx->r[s0];
        const u32 frames = lhu(ctx, c + cam::obj_param_frames);
        charge(ctx, 3);
        if (frames != 0) {
            sw(ctx, c + cam::obj_param, lw(ctx, c + cam::obj_param) + lw(ctx, c + cam::obj_param_step));
            sh(ctx, c + cam::obj_param_frames, frames - 1);
            charge(ctx, 6);
        }
        charge(ctx, 3);
    }
    if (lw(ctx, ctx->r[s0] + cam::rail_on) != 0) {
        move(ctx, a0, s0);
        charge(ctx, 2);
        CALL(camera_rail_clamp, CHOSEN(0x80078930));
    }
    camera_code::free_camera_step(ctx, ctx->r[s0]);
    moves_advance(ctx, ctx->r[s0]);
    {
        const u32 p1 = lw(ctx, camw::params[0].current), p2 = lw(ctx, camw::params[1].current);
        set(ctx, a0, mul(ctx, p1, p1) + mul(ctx, p2, p2));
        charge(ctx, 8);
    }
    CALL(geom_sqrt, CHOSEN(0x80078e40));
    sw(ctx, camw::camera_distance, ctx->r[v0]);
    set(ctx, a0, lw(ctx, camw::params[1].current));
    set(ctx, a1, lw(ctx, camw::params[0].current));
    charge(ctx, 4);
    CALL(geom_atan2, CHOSEN(0x80078e58));
    sw(ctx, camw::camera_tilt, 0u - ctx->r[v0]);
    view_offset_set(ctx, ctx->r[s0]);
    set(ctx, a0, ctx->r[s0] + cam::rotation);
    set(ctx, a1, ctx->r[s0] + cam::position);
    set(ctx, a2, ctx->r[s0] + cam::lookat);
    charge(ctx, 5);
    CALL(direction_angles, CHOSEN(0x80078f30));
    {
        const u32 f = lw(ctx, ctx->r[s0] + cam::followed);
        charge(ctx, 2);
        if (f != 0) follow(ctx, ctx->r[s0], f);
    }
    // The mode step.
    {
        const u32 m = lw(ctx, ctx->r[s0] + cam::mode) - camw::first_mode;
        charge(ctx, 4);
        if (m <= camw::last_mode - camw::first_mode) {
            const u32 target = lw(ctx, camw::mode_table + 4 * m);
            charge(ctx, 6);
            MIPS_DISPATCH(camw::mode_jump, target, camera_update_LABELS)
        }
        goto L_0x800790e0;
    }
MIPS_LABEL(0x800790a4)
    sw(ctx, camw::orient_restore, 0);
    move(ctx, a0, s0);
    charge(ctx, 3);
    CALL(camera_view_setup, CHOSEN(0x800790b0));
    charge(ctx, 2);
    goto L_0x800790e0;
MIPS_LABEL(0x800790b8)
    set(ctx, v0, 1);
    sw(ctx, camw::orient_restore, ctx->r[v0]);
    move(ctx, a0, s0);
    charge(ctx, 4);
    CALL(camera_track_target, CHOSEN(0x800790c8));
    charge(ctx, 2);
    goto L_0x800790e0;
MIPS_LABEL(0x800790d0)
    set(ctx, v0, 1);
    sw(ctx, camw::orient_restore, ctx->r[v0]);
    move(ctx, a0, s0);
    charge(ctx, 4);
    CALL(camera_track_target_near, CHOSEN(0x800790e0));
MIPS_LABEL(0x800790e0)
    move(ctx, a0, s0);
    charge(ctx, 2);
    CALL(camera_move, CHOSEN(0x800790e8));
    set(ctx, a0, ctx->r[s0] + cam::rotation);
    set(ctx, a1, ctx->r[s0] + cam::position);
    set(ctx, a2, ctx->r[s0] + cam::lookat);
    charge(ctx, 4);
    CALL(direction_angles, CHOSEN(0x80079100));
    camera_code::shake_step(ctx, {CHOSEN_CALL(quat_from_angle_y, 0x800791d0), CHOSEN_CALL(quat_from_angle_x, 0x800791e4),
                                  CHOSEN_CALL(quat_from_angle_z, 0x800791f8), CHOSEN_CALL(quat_mul, 0x80079210),
                                  CHOSEN_CALL(quat_mul, 0x80079228), CHOSEN_CALL(quat_mul, 0x80079240)});
    move(ctx, a0, s0);
    charge(ctx, 2);
    CALL(camera_view_build, CHOSEN(0x80079380));
    charge(ctx, 3);
    if (lw(ctx, camw::orient_restore) != 0) {
        for (u32 i = 0; i < 16; i += 4) sw(ctx, ctx->r[s0] + cam::orientation + i, lw(ctx, ctx->r[s0] + cam::saved + i));
        charge(ctx, 8);
    }
    epilogue(ctx, camera_update_frame);
    charge(ctx, 6);
}

void camera_update(CpuContext* ctx) { camera_update_body(ctx, camera_update_addr); }
MIPS_ENTRY_COPIES(camera_update_LABELS)
