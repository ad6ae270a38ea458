#include "game/player/used_object.h"

#include "game/math/angles.h"
#include "game/math/vec3_ops.h"
#include "game/models/model_lookups.h"
#include "game/script/level_entry_activate.h"
#include "game/script/level_entry_reads.h"
#include "game/sound/sound_effects.h"
#include "runtime/service_hooks.h"

using namespace kit;

FRAME_CHOSEN(used_object_trigger, 24, ra, 16);
// The push vector at sp+16.
FRAME_CHOSEN(used_object_push, 40, s0, 32, ra, 36);

namespace {

constexpr u32 entry_index = 214;  // u16 of the object
constexpr u32 model_item = 22;    // u16
constexpr u32 model_set = 27;     // u8
constexpr u32 pushed_model = 328; // u32
constexpr u32 rotation = 16;      // 3 x s16
constexpr u32 position = 4;       // Vec3
constexpr u32 push_units = 16;
constexpr u32 sound_id = 47, volume = 0x2000;
constexpr u32 vector_at = 16;

void sound_args(CpuContext* ctx) {
    set(ctx, a0, sound_id);
    set(ctx, a1, volume);
    set(ctx, a2, 0);
    charge(ctx, 3);
}

}  // namespace

// a0 = the object: its level-entry list fires and the device sound plays.
// Nothing in the 60 Hz simulation's half-way run.
void used_object_trigger(CpuContext* ctx) {
    if (service_hooks.sim60_skip_in_half_way(ctx)) return;
    prologue(ctx, used_object_trigger_frame);
    set(ctx, a0, lhu(ctx, ctx->r[a0] + entry_index));
    charge(ctx, 4);
    CALL(level_entry_data, 0x80061da0);
    move(ctx, a0, v0);
    charge(ctx, 1);
    CALL(level_entry_list_activate, 0x80061da8);
    sound_args(ctx);
    CALL(sound_play, 0x80061db8);
    epilogue(ctx, used_object_trigger_frame);
    charge(ctx, 3);
}

// a0 = the object: as the trigger, then the object moves 16 units along its
// facing and shows the model item of its word +328.
void used_object_push(CpuContext* ctx) {
    if (service_hooks.sim60_skip_in_half_way(ctx)) return;
    prologue(ctx, used_object_push_frame);
    move(ctx, s0, a0);
    set(ctx, a0, lhu(ctx, ctx->r[a0] + entry_index));
    charge(ctx, 5);
    CALL(level_entry_data, 0x80062060);
    move(ctx, a0, v0);
    charge(ctx, 1);
    CALL(level_entry_list_activate, 0x80062068);
    sound_args(ctx);
    CALL(sound_play, 0x80062078);
    set(ctx, a0, ctx->r[sp] + vector_at);
    set(ctx, a1, push_units);
    set(ctx, a2, ctx->r[s0] + rotation);
    charge(ctx, 3);
    CALL(sine_scale, 0x80062088);
    set(ctx, a0, ctx->r[s0] + position);
    set(ctx, a1, ctx->r[sp] + vector_at);
    charge(ctx, 2);
    CALL(vec3_add_to, 0x80062094);
    set(ctx, a0, lw(ctx, ctx->r[s0] + pushed_model));
    set(ctx, a1, lbu(ctx, ctx->r[s0] + model_set));
    charge(ctx, 3);
    CALL(model_lookup, 0x800620a4);
    sh(ctx, ctx->r[s0] + model_item, ctx->r[v0]);
    epilogue(ctx, used_object_push_frame);
    charge(ctx, 5);
}
