#include "game/world/object_matrix.h"

#include "game/math/gte_matrices.h"

using namespace kit;

FRAME_CHOSEN(object_matrix_update, 24, s0, 16, ra, 20);

namespace {

constexpr u32 obj_flags = 0;
constexpr u32 obj_position = 4;  // x, y, z in 20.12
constexpr u32 obj_angles = 16;
constexpr u32 obj_matrix = 324;  // 3 x 3, then the translation words at +20
constexpr u32 flag_scaled = 0x0200;

}  // namespace

// a0 = object: its model matrix from its angles, scaled by its scale
// halfwords when flag 0x0200 is set, and its position in whole units as the
// translation. The GTE's control registers are left as they were.
void object_matrix_update(CpuContext* ctx) {
    prologue(ctx, object_matrix_update_frame);
    move(ctx, s0, a0);
    set(ctx, a0, ctx->r[s0] + obj_angles);
    set(ctx, a1, ctx->r[s0] + obj_matrix);
    charge(ctx, 6);
    CALL(render_mat_vec, CHOSEN(0x8007fe10));
    charge(ctx, 4);
    if (lhu(ctx, ctx->r[s0] + obj_flags) & flag_scaled) {
        move(ctx, a0, s0);
        set(ctx, a1, ctx->r[s0] + obj_matrix);
        charge(ctx, 2);
        CALL(matrix_scale_columns, CHOSEN(0x8007fe28));
    }
    const u32 o = ctx->r[s0];
    sw(ctx, o + obj_matrix + 20, sra(lw(ctx, o + obj_position), 12));
    sw(ctx, o + obj_matrix + 28, sra(lw(ctx, o + obj_position + 8), 12));
    sw(ctx, o + obj_matrix + 24, sra(lw(ctx, o + obj_position + 4), 12));
    epilogue(ctx, object_matrix_update_frame);
    charge(ctx, 16);
}
