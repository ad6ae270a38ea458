#include "game/world/object_lights.h"

#include "game/engine/heap.h"

using namespace kit;

namespace {

constexpr u32 light_matrix = 0x800ee6f0;   // row i: the direction of light i
constexpr u32 colour_matrix = 0x800ee710;  // column j: the colour of light j

}  // namespace

// a0, a1, a2 = three ShortVec3 directions: the rows of the light matrix.
void object_light_matrix_set(CpuContext* ctx) {
    const u32 from[3] = {ctx->r[a0], ctx->r[a1], ctx->r[a2]};
    for (u32 row = 0; row < 3; row++)
        for (u32 k = 0; k < 3; k++) sh(ctx, light_matrix + 6 * row + 2 * k, lhu(ctx, from[row] + 2 * k));
    charge(ctx, 27);
}

// a0, a1, a2 = three ShortVec3 colours (r, g, b): the columns of the colour
// matrix.
void object_colour_matrix_set(CpuContext* ctx) {
    const u32 from[3] = {ctx->r[a0], ctx->r[a1], ctx->r[a2]};
    for (u32 col = 0; col < 3; col++)
        for (u32 k = 0; k < 3; k++) sh(ctx, colour_matrix + 6 * k + 2 * col, lhu(ctx, from[col] + 2 * k));
    charge(ctx, 27);
}

FRAME_CHOSEN(object_pose_buffers_free, 24, s0, 16, ra, 20);

// a0 = object: its pose array (+356) and second buffer (+360) go back to the
// heap, and the three words are cleared.
void object_pose_buffers_free(CpuContext* ctx) {
    prologue(ctx, object_pose_buffers_free_frame);
    move(ctx, s0, a0);
    sw(ctx, ctx->r[s0] + 364, 0);
    set(ctx, a0, lw(ctx, ctx->r[s0] + 356));
    charge(ctx, 7);
    if (ctx->r[a0] != 0) {
        CALL(heap_free, CHOSEN(0x8007ca94));
        sw(ctx, ctx->r[s0] + 356, 0);
        charge(ctx, 1);
    }
    set(ctx, a0, lw(ctx, ctx->r[s0] + 360));
    charge(ctx, 3);
    if (ctx->r[a0] != 0) {
        CALL(heap_free, CHOSEN(0x8007caac));
        sw(ctx, ctx->r[s0] + 360, 0);
        charge(ctx, 1);
    }
    epilogue(ctx, object_pose_buffers_free_frame);
    charge(ctx, 4);
}
