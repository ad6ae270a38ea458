#include "game/object_core/sprite.h"

#include "game/engine/random.h"
#include "game/models/sprite_frames.h"
#include "game/object_core/lobj_core.h"
#include "game/object_core/light_object.h"
#include "game/object_core/prim_colour.h"

using namespace kit;
namespace lo = light_object;

FRAME_CHOSEN(sprite_base_create, 24, s0, 16, ra, 20);
FRAME_CHOSEN(sprite_base_destroy, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(sprite_frames_set, 24, s0, 16, ra, 20);
FRAME_CHOSEN(sprite_frame_random, 24, s0, 16, ra, 20);
FRAME_CHOSEN(sprite_shrink_step, 24, s0, 16, ra, 20);
FRAME_CHOSEN(sprite_fade_step, 24, s0, 16, ra, 20);

namespace {

// The current frame from the stored index: list + 8 x (index as signed byte).
void frame_from_index(CpuContext* ctx, u32 o) {
    set(ctx, v0, lb(ctx, o + lo::sprite_frame_index) << 3);
    set(ctx, v1, lw(ctx, o + lo::sprite_frame_list) + ctx->r[v0]);
    sw(ctx, o + lo::sprite_frame, ctx->r[v1]);
    charge(ctx, 6);
}

// The list at v0 taken from its first frame, its count the byte before it.
void frames_take(CpuContext* ctx, u32 o) {
    const u32 list = ctx->r[v0];
    sw(ctx, o + lo::sprite_frame_list, list);
    set(ctx, v1, lbu(ctx, list - 4));
    sb(ctx, o + lo::sprite_frame_index, 0);
    sb(ctx, o + lo::sprite_frame_fraction, 0);
    sb(ctx, o + lo::sprite_frame_count, ctx->r[v1]);
    sw(ctx, o + lo::sprite_frame, list);
    charge(ctx, 8);
}

// The frame position (index x 256 + fraction) moved on or back by the
// speed: index and fraction stored back from its bits 8-15 and 0-7.
void position_move(CpuContext* ctx, u32 o, bool forward) {
    set(ctx, v0, (lb(ctx, o + lo::sprite_frame_index) << 8) + lbu(ctx, o + lo::sprite_frame_fraction));
    set(ctx, v1, lhu(ctx, o + lo::sprite_frame_speed));
    set(ctx, v0, forward ? ctx->r[v0] + ctx->r[v1] : ctx->r[v0] - ctx->r[v1]);
    sb(ctx, o + lo::sprite_frame_index, ctx->r[v0] >> 8);
    sb(ctx, o + lo::sprite_frame_fraction, ctx->r[v0]);
    charge(ctx, 10);
}

}  // namespace

// a0 = cleared block: the base, then the sprite's record, half a frame a
// step, size 400 and the neutral textured colour. v0 = the object.
void sprite_base_create(CpuContext* ctx) {
    prologue(ctx, sprite_base_create_frame);
    move(ctx, s0, a0);
    charge(ctx, 4);
    CALL(lobj_base_init, CHOSEN(0x800331ac));
    const u32 o = ctx->r[s0];
    sw(ctx, o + lo::class_record, lo::sprite_class);
    sh(ctx, o + lo::sprite_frame_speed, 0x80);
    sh(ctx, o + lo::sprite_size, 400);
    sw(ctx, o + lo::sprite_prim, lo::prim_neutral);
    move(ctx, v0, s0);
    epilogue(ctx, sprite_base_create_frame);
    charge(ctx, 16);
}

// a0 = object, a1 = flags: the sprite's record again, the base's destructor
// with 0; bit 0 of a1 frees the block.
void sprite_base_destroy(CpuContext* ctx) {
    prologue(ctx, sprite_base_destroy_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    sw(ctx, ctx->r[s0] + lo::class_record, lo::sprite_class);
    set(ctx, a1, 0);
    charge(ctx, 8);
    CALL(lobj_base_destroy, CHOSEN(0x80033210));
    set(ctx, v0, ctx->r[s1] & 1);
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        move(ctx, a0, s0);
        charge(ctx, 1);
        CALL(lobj_free, CHOSEN(0x80033224));
    }
    epilogue(ctx, sprite_base_destroy_frame);
    charge(ctx, 5);
}

// a0 = object, a1 = bits. v0 = the new flag byte.
void sprite_flags_set(CpuContext* ctx) {
    set(ctx, v0, (lbu(ctx, ctx->r[a0] + lo::sprite_flags) | ctx->r[a1]) & 0xff);
    sb(ctx, ctx->r[a0] + lo::sprite_flags, ctx->r[v0]);
    charge(ctx, 5);
}

void sprite_flags_clear(CpuContext* ctx) {
    set(ctx, v0, lbu(ctx, ctx->r[a0] + lo::sprite_flags) & ~ctx->r[a1] & 0xff);
    sb(ctx, ctx->r[a0] + lo::sprite_flags, ctx->r[v0]);
    charge(ctx, 5);
}

void sprite_flags_toggle(CpuContext* ctx) {
    set(ctx, v0, (lbu(ctx, ctx->r[a0] + lo::sprite_flags) ^ ctx->r[a1]) & 0xff);
    sb(ctx, ctx->r[a0] + lo::sprite_flags, ctx->r[v0]);
    charge(ctx, 5);
}

// v0 = flag byte AND a1.
void sprite_flags_test(CpuContext* ctx) {
    set(ctx, v0, lbu(ctx, ctx->r[a0] + lo::sprite_flags) & ctx->r[a1]);
    charge(ctx, 3);
}

void sprite_frame_speed_set(CpuContext* ctx) {
    sh(ctx, ctx->r[a0] + lo::sprite_frame_speed, ctx->r[a1]);
    charge(ctx, 2);
}

void sprite_size_set(CpuContext* ctx) {
    sh(ctx, ctx->r[a0] + lo::sprite_size, ctx->r[a1]);
    charge(ctx, 2);
}

void sprite_size_get(CpuContext* ctx) {
    set(ctx, v0, lh(ctx, ctx->r[a0] + lo::sprite_size));
    charge(ctx, 3);
}

void sprite_semi_transparent_set(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, ctx->r[a0] + lo::sprite_prim) | lo::prim_semi_transparent);
    sw(ctx, ctx->r[a0] + lo::sprite_prim, ctx->r[v0]);
    charge(ctx, 5);
}

void sprite_semi_transparent_clear(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, ctx->r[a0] + lo::sprite_prim) & ~lo::prim_semi_transparent);
    sw(ctx, ctx->r[a0] + lo::sprite_prim, ctx->r[v0]);
    charge(ctx, 6);
}

// a1 = level: red, green and blue all its low byte; the command byte stays.
void sprite_grey_set(CpuContext* ctx) {
    set(ctx, v0, prim_colour::grey(lw(ctx, ctx->r[a0] + lo::sprite_prim), ctx->r[a1]));
    sw(ctx, ctx->r[a0] + lo::sprite_prim, ctx->r[v0]);
    charge(ctx, 11);
}

// a1 red, a2 green, a3 blue, each its low byte; the command byte stays.
void sprite_rgb_set(CpuContext* ctx) {
    set(ctx, v0, prim_colour::rgb(lw(ctx, ctx->r[a0] + lo::sprite_prim), ctx->r[a1], ctx->r[a2], ctx->r[a3]));
    sw(ctx, ctx->r[a0] + lo::sprite_prim, ctx->r[v0]);
    charge(ctx, 13);
}

// v0 = the colour bits of the primitive word.
void sprite_rgb_get(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, ctx->r[a0] + lo::sprite_prim) & 0x00ffffff);
    charge(ctx, 5);
}

void sprite_shrink_speed_set(CpuContext* ctx) {
    sh(ctx, ctx->r[a0] + lo::sprite_shrink_step, ctx->r[a1]);
    charge(ctx, 2);
}

void sprite_fade_speed_set(CpuContext* ctx) {
    sh(ctx, ctx->r[a0] + lo::sprite_fade_step, ctx->r[a1]);
    charge(ctx, 2);
}

// a1 = address of a frame list's name: the list found by it, at frame 0.
void sprite_frames_set(CpuContext* ctx) {
    prologue(ctx, sprite_frames_set_frame);
    move(ctx, s0, a0);
    move(ctx, a0, a1);
    charge(ctx, 5);
    CALL(sprite_frames_find, CHOSEN(0x80033368));
    frames_take(ctx, ctx->r[s0]);
    epilogue(ctx, sprite_frames_set_frame);
    charge(ctx, 4);
}

// a1 = index into the game's table of frame lists: that list, at frame 0.
void sprite_frames_by_index(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, lo::frame_list_table + 4 * ctx->r[a1]));
    charge(ctx, 4);
    frames_take(ctx, ctx->r[a0]);
    charge(ctx, 2);
}

// a1 = frame index (its low byte): that frame, fraction 0.
void sprite_frame_set(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    sb(ctx, o + lo::sprite_frame_index, ctx->r[a1]);
    sb(ctx, o + lo::sprite_frame_fraction, 0);
    frame_from_index(ctx, o);
    charge(ctx, 2);
}

// The position moves on by the speed; the index may run past the list's end.
void sprite_frame_advance(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    position_move(ctx, o, true);
    frame_from_index(ctx, o);
}

// The position moves on by the speed; an index at or past the frame count
// goes back to frame 0, the fraction kept.
void sprite_frame_advance_wrap(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    position_move(ctx, o, true);
    set(ctx, v1, lbu(ctx, o + lo::sprite_frame_count));
    charge(ctx, 5);
    if (s32(lb(ctx, o + lo::sprite_frame_index)) >= s32(ctx->r[v1])) {
        sb(ctx, o + lo::sprite_frame_index, 0);
        charge(ctx, 1);
    }
    frame_from_index(ctx, o);
    charge(ctx, 1);
}

// The position moves back by the speed; an index below 0 becomes the last
// frame, the fraction kept.
void sprite_frame_reverse_wrap(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    position_move(ctx, o, false);
    charge(ctx, 4);
    if (s32(lb(ctx, o + lo::sprite_frame_index)) < 0) {
        set(ctx, v1, lbu(ctx, o + lo::sprite_frame_count) - 1);
        sb(ctx, o + lo::sprite_frame_index, ctx->r[v1]);
        charge(ctx, 3);
    }
    frame_from_index(ctx, o);
    charge(ctx, 2);
}

// A frame drawn by random_next over the frame count; the fraction stays.
void sprite_frame_random(CpuContext* ctx) {
    prologue(ctx, sprite_frame_random_frame);
    move(ctx, s0, a0);
    set(ctx, a0, lbu(ctx, ctx->r[s0] + lo::sprite_frame_count));
    charge(ctx, 5);
    CALL(random_next, CHOSEN(0x80033504));
    sb(ctx, ctx->r[s0] + lo::sprite_frame_index, ctx->r[v0]);
    charge(ctx, 1);
    frame_from_index(ctx, ctx->r[s0]);
    epilogue(ctx, sprite_frame_random_frame);
    charge(ctx, 4);
}

// a1 = mark when done. A size already 0 gives 1 (and the removal mark when
// a1 asks); otherwise the size loses the shrink step, clamped at 0, and the
// result is 0.
void sprite_shrink_step(CpuContext* ctx) {
    prologue(ctx, sprite_shrink_step_frame);
    move(ctx, s0, a0);
    set(ctx, v1, lh(ctx, ctx->r[s0] + lo::sprite_size));
    charge(ctx, 5);
    if (ctx->r[v1] == 0) {
        charge(ctx, 2);
        if (ctx->r[a1] != 0) {
            move(ctx, a0, s0);
            charge(ctx, 1);
            CALL(lobj_mark_remove, CHOSEN(0x80033558));
        }
        set(ctx, v0, 1);
        epilogue(ctx, sprite_shrink_step_frame);
        charge(ctx, 5);
        return;
    }
    set(ctx, v0, (ctx->r[v1] - lhu(ctx, ctx->r[s0] + lo::sprite_shrink_step)) & 0xffff);
    charge(ctx, 5);
    if (s16(ctx->r[v0]) < 0) {
        set(ctx, v0, 0);
        charge(ctx, 1);
    }
    sh(ctx, ctx->r[s0] + lo::sprite_size, ctx->r[v0]);
    set(ctx, v0, 0);
    epilogue(ctx, sprite_shrink_step_frame);
    charge(ctx, 6);
}

// a1 = mark when done. A colour already black gives 1 (and the removal mark
// when a1 asks); otherwise each of red, green and blue below the fade step
// becomes 0 and the others lose the step's low byte, and the result is 0.
void sprite_fade_step(CpuContext* ctx) {
    prologue(ctx, sprite_fade_step_frame);
    move(ctx, s0, a0);
    set(ctx, t0, lw(ctx, ctx->r[s0] + lo::sprite_prim));
    charge(ctx, 6);
    if ((ctx->r[t0] & 0x00ffffff) == 0) {
        charge(ctx, 2);
        if (ctx->r[a1] != 0) {
            move(ctx, a0, s0);
            charge(ctx, 1);
            CALL(lobj_mark_remove, CHOSEN(0x800335c0));
        }
        set(ctx, v0, 1);
        epilogue(ctx, sprite_fade_step_frame);
        charge(ctx, 5);
        return;
    }
    set(ctx, t1, lh(ctx, ctx->r[s0] + lo::sprite_fade_step));
    set(ctx, v1, ctx->r[t0] & 0xff000000u);
    charge(ctx, 4);
    for (u32 shift = 0; shift < 24; shift += 8) {
        set(ctx, v0, (ctx->r[t0] >> shift) & 0xff);
        if (s32(ctx->r[v0]) < s32(ctx->r[t1])) {
            set(ctx, v0, 0);
        } else {
            set(ctx, v0, (ctx->r[v0] - (ctx->r[t1] & 0xff)) & 0xff);
        }
        set(ctx, v1, ctx->r[v1] | (ctx->r[v0] << shift));
        charge(ctx, 12);
    }
    sw(ctx, ctx->r[s0] + lo::sprite_prim, ctx->r[v1]);
    set(ctx, v0, 0);
    epilogue(ctx, sprite_fade_step_frame);
    charge(ctx, 6);
}
