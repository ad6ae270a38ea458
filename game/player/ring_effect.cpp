#include "game/player/ring_effect.h"

#include "game/math/vec3_ops.h"
#include "game/object_core/lobj_core.h"
#include "game/weapon_classes3/model_parts_effect.h"

using namespace kit;

FRAME_CHOSEN(ring_effect_frame, 24, s0, 16, ra, 20);
FRAME_CHOSEN(ring_effect_destroy, 32, s0, 16, s1, 20, ra, 24);

namespace {

constexpr u32 age = 8;        // u16, frames so far
constexpr u32 lifetime = 10;  // u16
constexpr u32 centre = 24;
constexpr u32 velocity = 36;
constexpr u32 radius = 92;
constexpr u32 size2 = 96;
constexpr u32 radius_step = 116;  // s16
constexpr u32 size2_step = 118;   // s16

}  // namespace

// a0 = the ring: one frame older; past its lifetime it marks itself for
// removal, else it moves by its velocity, widens by its steps and takes the
// colour (c, c, c / 2) with c = 255 x the frames left / the lifetime.
void ring_effect_frame(CpuContext* ctx) {
    prologue(ctx, ring_effect_frame_frame);
    move(ctx, s0, a0);
    const u32 o = ctx->r[s0];
    sh(ctx, o + age, lhu(ctx, o + age) + 1);
    const s32 now = s16(lhu(ctx, o + age));
    charge(ctx, 9);
    if (s32(lhu(ctx, o + lifetime)) < now) {
        move(ctx, a0, s0);
        charge(ctx, 1);
        CALL(lobj_mark_remove, 0x8005c4bc);
        epilogue(ctx, ring_effect_frame_frame);
        charge(ctx, 4);
        return;
    }
    set(ctx, a0, o + centre);
    set(ctx, a1, o + velocity);
    charge(ctx, 2);
    CALL(vec3_add_to, 0x8005c4d0);
    const u32 r = ctx->r[s0];
    move(ctx, a0, s0);
    set(ctx, a1, r + centre);
    set(ctx, a2, lw(ctx, r + radius) + u32(s32(s16(lhu(ctx, r + radius_step)))));
    set(ctx, a3, lw(ctx, r + size2) + u32(s32(s16(lhu(ctx, r + size2_step)))));
    charge(ctx, 10);
    CALL(effect_parts_ring_place, 0x8005c4f4);
    const u32 p = ctx->r[s0];
    const s32 life = s32(lhu(ctx, p + lifetime));
    const s32 left = life - s16(lhu(ctx, p + age));
    div(ctx, u32(left * 255), u32(life));
    const u32 c = ctx->lo;
    move(ctx, a0, s0);
    set(ctx, a1, c);
    set(ctx, a2, c);
    set(ctx, a3, sra(c, 1));
    charge(ctx, 14);
    CALL(effect_parts_colour_set, 0x8005c524);
    epilogue(ctx, ring_effect_frame_frame);
    charge(ctx, 4);
}

// a0 = the ring, a1 = flags (bit 0: free the block): the multi-part effect's
// destructor without freeing, then the block freed when asked.
void ring_effect_destroy(CpuContext* ctx) {
    prologue(ctx, ring_effect_destroy_frame);
    move(ctx, s0, a0);
    move(ctx, s1, a1);
    set(ctx, a1, 0);
    charge(ctx, 6);
    CALL(model_parts_effect_destroy, 0x8005c558);
    charge(ctx, 3);
    if (ctx->r[s1] & 1) {
        move(ctx, a0, s0);
        charge(ctx, 1);
        CALL(lobj_free, 0x8005c56c);
    }
    epilogue(ctx, ring_effect_destroy_frame);
    charge(ctx, 5);
}
