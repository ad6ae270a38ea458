#include "game/camera/mode_turn.h"

#include "game/camera/camera_object.h"
#include "game/camera/camera_words.h"
#include "game/camera/view_setup.h"
#include "game/gpu_lib/geom_atan.h"
#include "game/gpu_lib/geom_roots.h"
#include "game/math/direction.h"
#include "game/math/distances.h"
#include "game/math/vector_forms.h"

using namespace kit;
using vector_forms::mul;

FRAME_CHOSEN(camera_distance_tilt_set, 32, s0, 16, s1, 20, ra, 24);
// The bearing's angle triple at +16.
FRAME_CHOSEN(camera_turn_to_target, 40, s0, 24, s1, 28, ra, 32);
FRAME_CHOSEN(camera_mode_turn_to_target, 24, ra, 16);

namespace {

constexpr u32 bearing = 16;
constexpr u32 view_offset_y = 0xfffa6000;  // -90 units
constexpr u32 no_target_reach = 1024, reach_cap = 3072, height_shift = 2, distance_margin = 100;

}  // namespace

// a0 = horizontal distance h, a1 = height v (whole units): the distance =
// the root of h^2 + v^2 (32-bit), the tilt = atan2(v, h). h waits in s0 and
// v in s1.
void camera_distance_tilt_set(CpuContext* ctx) {
    prologue(ctx, camera_distance_tilt_set_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, a0, mul(ctx, ctx->r[s0], ctx->r[s0]) + mul(ctx, ctx->r[s1], ctx->r[s1]));
    charge(ctx, 10);
    CALL(geom_sqrt, CHOSEN(0x800771c4));
    sw(ctx, camw::camera_distance, ctx->r[v0]);
    move(ctx, a0, s1);
    move(ctx, a1, s0);
    charge(ctx, 4);
    CALL(geom_atan2, CHOSEN(0x800771d4));
    sw(ctx, camw::camera_tilt, ctx->r[v0]);
    epilogue(ctx, camera_distance_tilt_set_frame);
    charge(ctx, 7);
}

// a0 = camera. The view offset (0, -90, 0). With a focus target T: the step
// s = the pivot's bearing of T less the heading, folded into -2048..2048,
// cut to -l or l beyond the turn limit word L (l its low halfword), is added
// to the heading (masked to 12 bits); g = the pivot's distance from T, at
// most 3072. Without one g = 1024. Distance and tilt from (g + 100, g >> 2),
// then the view set-up. The camera waits in s0 and T in s1.
void camera_turn_to_target(CpuContext* ctx) {
    prologue(ctx, camera_turn_to_target_frame);
    move(ctx, s0, a0);
    sw(ctx, camw::view_offset, 0);
    sw(ctx, camw::view_offset + 4, view_offset_y);
    sw(ctx, camw::view_offset + 8, 0);
    set(ctx, s1, lw(ctx, camw::focus_target));
    charge(ctx, 12);
    u32 reach = no_target_reach;
    if (ctx->r[s1] != 0) {
        set(ctx, a0, ctx->r[sp] + bearing);
        set(ctx, a1, ctx->r[s0] + cam::pivot);
        set(ctx, a2, ctx->r[s1] + cam::position);
        charge(ctx, 4);
        CALL(direction_angles, CHOSEN(0x8007a51c));
        {
            const u32 c = ctx->r[s0];
            s32 x = s32(lhu(ctx, ctx->r[sp] + bearing + 2) & 0xfff) - s32(lh(ctx, c + cam::heading) & 0xfff);
            if (x > 2048) x -= 4096;
            else if (x < -2048) x += 4096;
            u32 step = u32(s32(s16(x)));
            const u32 limit = lw(ctx, c + cam::turn_limit), l = lhu(ctx, c + cam::turn_limit);
            if (slt(step, 0u - limit)) step = 0u - l;
            if (slt(limit, step)) step = l;
            sh(ctx, c + cam::heading, (step + lhu(ctx, c + cam::heading)) & 0xfff);
            set(ctx, a0, c + cam::pivot);
            set(ctx, a1, ctx->r[s1] + cam::position);
            charge(ctx, 32);
        }
        CALL(distance_approx, CHOSEN(0x8007a5a0));
        reach = slt(reach_cap, ctx->r[v0]) ? reach_cap : ctx->r[v0];
        charge(ctx, 4);
    }
    set(ctx, a0, reach + distance_margin);
    set(ctx, a1, sra(reach, height_shift));
    charge(ctx, 3);
    CALL(camera_distance_tilt_set, CHOSEN(0x8007a5b8));
    move(ctx, a0, s0);
    charge(ctx, 2);
    CALL(camera_view_setup, CHOSEN(0x8007a5c4));
    epilogue(ctx, camera_turn_to_target_frame);
    charge(ctx, 6);
}

// a0 = camera: camera_turn_to_target.
void camera_mode_turn_to_target(CpuContext* ctx) {
    prologue(ctx, camera_mode_turn_to_target_frame);
    charge(ctx, 3);
    CALL(camera_turn_to_target, CHOSEN(0x8007a5ec));
    epilogue(ctx, camera_mode_turn_to_target_frame);
    charge(ctx, 4);
}
