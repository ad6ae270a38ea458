#include "game/object_core/object_anim.h"

#include "game/object_core/actor_object.h"

using namespace kit;
namespace ao = actor_object;

namespace {

constexpr u32 model_set_table = 0x800eaef8;  // 64-byte records
constexpr u32 set_animations = 24;           // the set's animation list, 8 bytes an animation

// The frame count of animation `number` (low byte) of the object's model set.
u32 frame_count(CpuContext* ctx, u32 o, u32 number) {
    const u32 list = lw(ctx, model_set_table + 64 * lbu(ctx, o + ao::model_set) + set_animations);
    return lbu(ctx, list + 8 + 8 * (number & 0xff));
}

}  // namespace

// a0 = object, a1 = animation, a2 = first frame, a3 = end frame (-1: the
// last frame; out of range: 0). Plays once from the first frame toward the
// end frame. v0 = 1 when they are equal (the animation has ended), else 0.
void object_set_anim(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    sb(ctx, o + ao::anim_number, ctx->r[a1]);
    const u32 count = frame_count(ctx, o, ctx->r[a1]);
    sb(ctx, o + ao::anim_count, count);
    charge(ctx, 14);
    if (ctx->r[a2] == 0xffffffffu) set(ctx, a2, count - 1);
    if (ctx->r[a3] == 0xffffffffu) set(ctx, a3, lbu(ctx, o + ao::anim_count) - 1);
    if (s32(ctx->r[a2]) < 0 || !slt(ctx->r[a2], count)) set(ctx, a2, 0);
    if (s32(ctx->r[a3]) < 0 || !slt(ctx->r[a3], count)) set(ctx, a3, 0);
    sb(ctx, o + ao::anim_mode, 0);
    const u32 direction = slt(ctx->r[a2], ctx->r[a3]) ? 1u : slt(ctx->r[a3], ctx->r[a2]) ? 0xffffffffu : 0u;
    sb(ctx, o + ao::anim_direction, direction);
    sb(ctx, o + ao::anim_frame, ctx->r[a2]);
    sb(ctx, o + ao::anim_end, ctx->r[a3]);
    sh(ctx, o + ao::anim_phase, 0);
    set(ctx, v0, lb(ctx, o + ao::anim_frame) == lb(ctx, o + ao::anim_end) ? 1 : 0);
    sb(ctx, o + ao::anim_done, ctx->r[v0]);
    charge(ctx, 36);
}

// a0 = object, a1 = animation, a2 = direction (+1, -1, 0): loops from frame
// 0; the end frame is left as it was. v0 = 1.
void object_set_anim_loop(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    sb(ctx, o + ao::anim_number, ctx->r[a1]);
    const u32 count = frame_count(ctx, o, ctx->r[a1]);
    sb(ctx, o + ao::anim_mode, 1);
    sb(ctx, o + ao::anim_direction, ctx->r[a2]);
    sb(ctx, o + ao::anim_frame, 0);
    sh(ctx, o + ao::anim_phase, 0);
    sb(ctx, o + ao::anim_done, 0);
    sb(ctx, o + ao::anim_count, count);
    set(ctx, v0, 1);
    charge(ctx, 19);
}

// a0 = object: the position (frame << 16 | phase) moves by the speed in the
// direction; a once-animation that reaches its end frame holds there with
// its end flag set, a loop wraps to frame 0 or to the last frame (the
// overshoot dropped, the phase kept).
void object_anim_step(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    u32 position = (lb(ctx, o + ao::anim_frame) << 16) + lhu(ctx, o + ao::anim_phase);
    const u32 direction = lb(ctx, o + ao::anim_direction);
    charge(ctx, 9);
    if (direction == 1) {
        position += lw(ctx, o + ao::anim_speed);
        charge(ctx, 3);
    } else if (direction == 0xffffffffu) {
        position -= lw(ctx, o + ao::anim_speed);
        charge(ctx, 5);
    } else {
        charge(ctx, 2);
    }
    sb(ctx, o + ao::anim_frame, sra(position, 16));
    sh(ctx, o + ao::anim_phase, position);
    const u32 mode = lbu(ctx, o + ao::anim_mode);
    charge(ctx, 6);
    if (mode == 0) {
        const u32 dir = lb(ctx, o + ao::anim_direction);
        const u32 frame = lb(ctx, o + ao::anim_frame), end = lb(ctx, o + ao::anim_end);
        charge(ctx, 6);
        const bool reached = dir == 1 ? !slt(frame, end) : dir == 0xffffffffu ? !slt(end, frame) : false;
        if (reached) {
            sb(ctx, o + ao::anim_done, 1);
            sb(ctx, o + ao::anim_frame, end);
            charge(ctx, 4);
        }
    } else if (mode == 1) {
        const u32 count = lbu(ctx, o + ao::anim_count);
        charge(ctx, 5);
        if (!slt(lb(ctx, o + ao::anim_frame), count)) {
            sb(ctx, o + ao::anim_frame, 0);
            charge(ctx, 1);
        }
        charge(ctx, 3);
        if (s32(lb(ctx, o + ao::anim_frame)) < 0) {
            sb(ctx, o + ao::anim_frame, count - 1);
            charge(ctx, 2);
        }
    }
    charge(ctx, 2);
}

// a0 = object, a1 = animation, a2 = frame F: v0 = 1 when F lies in the window
// from the frame after the last think step (+308) to the frame before the
// current one (+310), both ends included, counting the loop's wrap in the
// direction recorded at +313; 0 when +312 is not a1's animation.
void object_anim_passed_frame(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    const u32 f = ctx->r[a2];
    charge(ctx, 4);
    if (lbu(ctx, o + ao::think_anim) != ctx->r[a1]) {
        set(ctx, v0, 0);
        charge(ctx, 2);
        return;
    }
    const u32 p = lh(ctx, o + ao::think_frame_after), q = lh(ctx, o + ao::think_frame_before);
    const bool backward = s32(lb(ctx, o + ao::think_direction)) < 0;
    auto le = [](u32 x, u32 y) { return s32(x) <= s32(y); };
    bool passed;
    if (le(p, q)) passed = backward ? (le(f, p) || le(q, f)) : (le(p, f) && le(f, q));
    else passed = backward ? (le(q, f) && le(f, p)) : (le(f, q) || le(p, f));
    set(ctx, v0, passed ? 1 : 0);
    charge(ctx, 16);
}
