#include "game/world/object_part_point.h"

#include "game/math/model_points.h"
#include "game/world/anim_pose_interpolate.h"

using namespace kit;

// The interpolation's two stack arguments at sp+16 and sp+20; out, the
// object, the point record and its part in s0-s3.
FRAME_CHOSEN(object_part_point, 48, s0, 24, s1, 28, s2, 32, s3, 36, ra, 40);

// a0 = out (Vec3), a1 = object, a2 = point record {s16 x, y, z, u16 part}:
// the world position of the point fixed to that part of the object's model,
// in the fixed point of positions.
void object_part_point(CpuContext* ctx) {
    prologue(ctx, object_part_point_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    charge(ctx, 9);
    model::point_through_pose(
        ctx, {CHOSEN_CALL(anim_pose_interpolate, 0x8007ce34), CHOSEN_CALL(model_point_transform, 0x8007ce78)});
    epilogue(ctx, object_part_point_frame);
    charge(ctx, 3);
}
