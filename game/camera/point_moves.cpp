#include "game/camera/point_moves.h"

#include "game/camera/camera_object.h"
#include "game/camera/vec3_copy.h"
#include "game/math/vec3_ops.h"
#include "game/math/vector_forms.h"
#include "game/object_core/object_removal.h"

using namespace kit;
using camera_code::vec3_copy;
using vector_forms::mul;

FRAME_CHOSEN(camera_pivot_move, 48, s0, 28, s1, 32, s2, 36, ra, 40);
FRAME_CHOSEN(camera_lookat_move, 48, s0, 28, s1, 32, s2, 36, ra, 40);
FRAME_CHOSEN(camera_rail_clamp, 48, s0, 40, ra, 44);

namespace {

// A steering point's fields: the object it follows, the point, the step of
// its move and the move's updates left.
struct PointFields {
    u32 object, point, step, frames;
};

// Where the move's three calls return.
struct MoveSites {
    u32 remove_pending, sub, div_by;
};

// a0 = camera, a1 = goal point, a2 = count n. When a move is under way and
// the point's object exists and is not being removed, the point first takes
// the object's position. Then the count (all 32 bits) is stored and the step
// becomes (goal - point) / count per component (vec3_sub into a record on the
// stack, copied, then vec3_div_by in place by the count word): truncated, with
// the console's results for a count of 0. The camera waits in s0, the goal
// in s1, the count in s2.
void point_move(CpuContext* ctx, const Frame& frame, const PointFields& f, const MoveSites& sites) {
    prologue(ctx, frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    move(ctx, s2, a2);
    const u32 c = ctx->r[s0];
    charge(ctx, 9);
    if (lw(ctx, c + f.frames) != 0) {
        set(ctx, a0, lw(ctx, c + f.object));
        charge(ctx, 3);
        if (ctx->r[a0] != 0) {
            call(ctx, object_remove_pending_addr, object_remove_pending, sites.remove_pending);
            charge(ctx, 2);
            if (ctx->r[v0] == 0) {
                vec3_copy(ctx, lw(ctx, c + f.object) + cam::position, c + f.point);
                charge(ctx, 7);
            }
        }
    }
    sw(ctx, c + f.frames, ctx->r[s2]);
    set(ctx, a0, ctx->r[sp] + 16);
    move(ctx, a1, s1);
    set(ctx, a2, c + f.point);
    charge(ctx, 5);
    call(ctx, vec3_sub_addr, vec3_sub, sites.sub);
    vec3_copy(ctx, ctx->r[sp] + 16, c + f.step);
    set(ctx, a0, c + f.step);
    set(ctx, a1, c + f.frames);
    charge(ctx, 9);
    call(ctx, vec3_div_by_addr, vec3_div_by, sites.div_by);
    epilogue(ctx, frame);
    charge(ctx, 6);
}

}  // namespace

void camera_pivot_move(CpuContext* ctx) {
    point_move(ctx, camera_pivot_move_frame, {cam::followed, cam::pivot, cam::pivot_step, cam::pivot_frames},
               {CHOSEN_CALL(object_remove_pending, 0x800781b8), CHOSEN_CALL(vec3_sub, 0x800781f8),
                CHOSEN_CALL(vec3_div_by, 0x80078228)});
}

void camera_lookat_move(CpuContext* ctx) {
    point_move(ctx, camera_lookat_move_frame, {cam::lookat_object, cam::lookat, cam::lookat_step, cam::lookat_frames},
               {CHOSEN_CALL(object_remove_pending, 0x80078284), CHOSEN_CALL(vec3_sub, 0x800782c4),
                CHOSEN_CALL(vec3_div_by, 0x800782f4)});
}

// a0 = camera: the move's count 0, so the point follows its object again.
void camera_pivot_move_stop(CpuContext* ctx) {
    sw(ctx, ctx->r[a0] + cam::pivot_frames, 0);
    charge(ctx, 2);
}

void camera_lookat_move_stop(CpuContext* ctx) {
    sw(ctx, ctx->r[a0] + cam::lookat_frames, 0);
    charge(ctx, 2);
}

// a0 = camera, a1 = end A, a2 = end B: the rail on, between copies of both.
void camera_rail_set(CpuContext* ctx) {
    const u32 c = ctx->r[a0];
    set(ctx, v0, 1);
    sw(ctx, c + cam::rail_on, ctx->r[v0]);
    vec3_copy(ctx, ctx->r[a1], c + cam::rail_a);
    vec3_copy(ctx, ctx->r[a2], c + cam::rail_b);
    charge(ctx, 16);
}

void camera_rail_clear(CpuContext* ctx) {
    sw(ctx, ctx->r[a0] + cam::rail_on, 0);
    charge(ctx, 2);
}

// a0 = camera: puts the pivot P on the rail from A to B. With D = B - A and
// Q = P - A (vec3_sub into two records on the stack), each cut by 64: the
// pivot goes to A when their dot product is 0 or less, to B when the squared
// length is below it, else to A + D' x (t >> 6) with t = dot / (len2 >> 12),
// or t = dot for a rail under one unit (no division). All sums and products
// are 32-bit, so a rail longer than about 724 units wraps. The camera waits
// in s0.
void camera_rail_clamp(CpuContext* ctx) {
    prologue(ctx, camera_rail_clamp_frame);
    move(ctx, s0, a0);
    const u32 c = ctx->r[s0];
    set(ctx, a0, ctx->r[sp] + 16);
    set(ctx, a1, c + cam::rail_b);
    set(ctx, a2, c + cam::rail_a);
    charge(ctx, 8);
    CALL(vec3_sub, CHOSEN(0x80078340));
    set(ctx, a0, ctx->r[sp] + 28);
    set(ctx, a1, c + cam::pivot);
    set(ctx, a2, c + cam::rail_a);
    charge(ctx, 4);
    CALL(vec3_sub, CHOSEN(0x80078354));
    u32 d[3], dot = 0, len2 = 0;
    for (u32 i = 0; i < 3; i++) {
        d[i] = sra(lw(ctx, ctx->r[sp] + 16 + 4 * i), 6);
        dot += mul(ctx, d[i], sra(lw(ctx, ctx->r[sp] + 28 + 4 * i), 6));
    }
    charge(ctx, 22);
    if (s32(dot) <= 0) {
        vec3_copy(ctx, c + cam::rail_a, c + cam::pivot);
        epilogue(ctx, camera_rail_clamp_frame);
        charge(ctx, 10);
        return;
    }
    for (u32 i = 0; i < 3; i++) len2 += mul(ctx, d[i], d[i]);
    charge(ctx, 10);
    if (slt(len2, dot)) {
        vec3_copy(ctx, c + cam::rail_b, c + cam::pivot);
        epilogue(ctx, camera_rail_clamp_frame);
        charge(ctx, 10);
        return;
    }
    u32 t = dot;
    charge(ctx, 3);
    if (sra(len2, 12) != 0) {
        div(ctx, dot, sra(len2, 12));
        t = ctx->lo;
        charge(ctx, 3);
    }
    const u32 step = sra(t, 6);
    for (u32 i = 0; i < 3; i++) sw(ctx, c + cam::pivot + 4 * i, lw(ctx, c + cam::rail_a + 4 * i) + mul(ctx, d[i], step));
    epilogue(ctx, camera_rail_clamp_frame);
    charge(ctx, 20);
}
