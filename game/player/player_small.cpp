#include "game/player/player_small.h"

#include "game/engine/random.h"
#include "game/math/model_points.h"
#include "game/player/player_contact.h"
#include "game/stream/xa_stream.h"

using namespace kit;

FRAME_CHOSEN(player_voice_line, 24, s0, 16, ra, 20);
FRAME_CHOSEN(object_model_point_swapped, 24, ra, 16);
FRAME_CHOSEN(player_countdown_step, 24, ra, 16);

namespace {

constexpr u32 countdown = 0x800ff5c8;
constexpr u32 countdown_companion = 0x800ff5c4;
constexpr u32 countdown_length = 0x800ec664;  // s16, game data
constexpr u32 flag40_byte = 0x800ec6d4;       // u8, game data
constexpr u32 flag40_switch = 0x800ec6d6;     // s16
constexpr u32 flag40_countdown = 32;
constexpr u32 health_max = 0x800ec526;        // s16

constexpr u32 obj_flags = 0;
constexpr u32 obj_position = 4;
constexpr u32 obj_byte56 = 56;
constexpr u32 obj_byte57 = 57;
constexpr u32 obj_health = 218;

}  // namespace

// a0 = player, a1 = signed health change: the health changed, held at the
// maximum, and one of the two pickup lines asked for at the player. v0 = 1.
void player_voice_line(CpuContext* ctx) {
    prologue(ctx, player_voice_line_frame);
    move(ctx, s0, a0);
    const u32 p = ctx->r[s0];
    sh(ctx, p + obj_health, lhu(ctx, p + obj_health) + ctx->r[a1]);
    const s32 max = s16(lhu(ctx, health_max));
    charge(ctx, 9);
    if (max < s16(lhu(ctx, p + obj_health))) {
        sh(ctx, p + obj_health, u32(max));
        charge(ctx, 1);
    }
    set(ctx, a0, 2);
    charge(ctx, 1);
    CALL(random_next, CHOSEN(0x8005cea8));
    set(ctx, a1, ctx->r[v0]);
    set(ctx, a0, 1);
    set(ctx, a2, ctx->r[s0] + obj_position);
    set(ctx, a3, 1);
    charge(ctx, 4);
    CALL(voice_clip_request, 0x8005cecc);
    set(ctx, v0, 1);
    epilogue(ctx, player_voice_line_frame);
    charge(ctx, 5);
}

// a0 = object, a1 = result, a2 = point index: object_model_point(a1, a0, a2).
void object_model_point_swapped(CpuContext* ctx) {
    prologue(ctx, object_model_point_swapped_frame);
    const u32 object = ctx->r[a0];
    move(ctx, a0, a1);
    set(ctx, a1, object);
    charge(ctx, 4);
    CALL(object_model_point, 0x8005cefc);
    epilogue(ctx, object_model_point_swapped_frame);
    charge(ctx, 3);
}

void player_countdown_start(CpuContext* ctx) {
    set(ctx, v0, u32(s32(s16(lhu(ctx, countdown_length)))));
    sw(ctx, countdown_companion, 0);
    sw(ctx, countdown, ctx->r[v0]);
    charge(ctx, 5);
}

void player_countdown_clear(CpuContext* ctx) {
    sw(ctx, countdown_companion, 0);
    sw(ctx, countdown, 0);
    charge(ctx, 3);
}

// a0 = an actor: one step of the countdown; when it reaches 0 the actor's
// bit 0x40 is cleared.
void player_countdown_step(CpuContext* ctx) {
    prologue(ctx, player_countdown_step_frame);
    set(ctx, v0, lw(ctx, countdown));
    charge(ctx, 4);
    if (ctx->r[v0] != 0) {
        set(ctx, v0, ctx->r[v0] - 1);
        sw(ctx, countdown, ctx->r[v0]);
        charge(ctx, 3);
        if (ctx->r[v0] == 0) {
            set(ctx, a1, 0);
            charge(ctx, 1);
            CALL(player_flag40_set, 0x8005ce3c);
        }
    }
    epilogue(ctx, player_countdown_step_frame);
    charge(ctx, 3);
}

// v0 = 1 while a countdown runs and its companion word is 0.
void player_countdown_active(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, countdown) != 0 && lw(ctx, countdown_companion) == 0 ? 1 : 0);
    charge(ctx, 8);
}

// a0 = actor, a1 = on or off: bit 0x40 of its flags; on also starts a
// countdown of 32 and sets its bytes +57 and +56 from the game's data.
void player_flag40_set(CpuContext* ctx) {
    const u32 o = ctx->r[a0];
    charge(ctx, 2);
    if (ctx->r[a1] == 0) {
        sh(ctx, o + obj_flags, lhu(ctx, o + obj_flags) & 0xffbf);
        charge(ctx, 5);
        return;
    }
    sh(ctx, o + obj_flags, lhu(ctx, o + obj_flags) | 0x40);
    sw(ctx, countdown, flag40_countdown);
    sb(ctx, o + obj_byte57, lbu(ctx, flag40_byte));
    charge(ctx, 9);
    if (lhu(ctx, flag40_switch) != 0) {
        sh(ctx, flag40_switch, 1);
        sb(ctx, o + obj_byte56, 1);
        charge(ctx, 5);
    } else {
        sb(ctx, o + obj_byte56, 0);
        charge(ctx, 3);
    }
}
