#include "game/camera/view_build.h"

#include "game/camera/camera_object.h"
#include "game/camera/camera_words.h"
#include "game/camera/quaternions.h"
#include "game/gpu_lib/geom_setters.h"

using namespace kit;

FRAME_CHOSEN(camera_view_build, 24, ra, 16);

// a0 = camera; no result. The view offset is read once; eye = (position +
// offset) >> 12 and look-at = (look-at point + offset) >> 12 per axis, the
// shifts arithmetic. The matrix comes from quat_to_matrix of the current
// orientation, which clears its translation, and takes the eye words as its
// translation.
void camera_view_build(CpuContext* ctx) {
    prologue(ctx, camera_view_build_frame);
    const u32 c = ctx->r[a0];
    const u32 offset[3] = {lw(ctx, camw::view_offset), lw(ctx, camw::view_offset + 4), lw(ctx, camw::view_offset + 8)};
    for (u32 i = 0; i < 3; i++) sw(ctx, camw::view_eye + 4 * i, sra(lw(ctx, c + cam::position + 4 * i) + offset[i], 12));
    for (u32 i = 0; i < 3; i++) sw(ctx, camw::view_lookat + 4 * i, sra(lw(ctx, c + cam::lookat + 4 * i) + offset[i], 12));
    set(ctx, a0, c + cam::orientation);
    set(ctx, a1, camw::view_matrix);
    charge(ctx, 34);
    CALL(quat_to_matrix, CHOSEN(0x80077718));
    set(ctx, a0, camw::view_matrix);
    set(ctx, a1, camw::view_eye);
    charge(ctx, 4);
    CALL(matrix_set_translation, CHOSEN(0x80077734));
    epilogue(ctx, camera_view_build_frame);
    charge(ctx, 4);
}
