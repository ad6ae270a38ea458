// The player's per-frame update: the host's look at the player, the freeze
// count, the prologue and the update-off exit, then the frame's preparation
// with the liquid surface, the per-frame resets and input, and the state's
// body. The stages are in player_update_stages.h.
#include "game/player/player_update.h"

#include <iterator>

#include "game/engine/random.h"
#include "game/models/player_collide.h"
#include "game/object_classes2/ring_wave.h"
#include "game/object_core/lobj_core.h"
#include "game/player/enemy_walk.h"
#include "game/player/player_hit.h"
#include "game/player/player_input.h"
#include "game/player/player_record.h"
#include "game/player/player_update_stages.h"
#include "runtime/service_hooks.h"

using namespace kit;
namespace pr = player_record;
using namespace player_update_stages;

// Locals below the saved registers (player_update_stages.h), the stack
// arguments of the ring's call at sp+16..sp+28.
FRAME_CHOSEN(player_update, 480, s0, 440, s1, 444, s2, 448, s3, 452, s4, 456, s5, 460, s6, 464, s7, 468, fp, 472,
             ra, 476);

namespace {

constexpr u32 actor_flags = 78;  // u16 of the carrier
constexpr u32 actor_removed = 0x40;
constexpr u32 flag_drawn = 0x4;
constexpr u32 neutral_colour = 0x00808080;
constexpr u32 no_model_states = 0xf000;
constexpr u32 rate_normal = 0x10000, rate_double = 0x20000;
constexpr u32 anim_crouch = 5;
constexpr u32 anim_long_fall = 17;
constexpr u32 free_rise_step = 0x60000;
constexpr u32 ramp_top = 8;
constexpr u32 height_normal = 100;
constexpr u32 ring_size_bytes = 116;
constexpr u32 ripple_frames_mask = 3;

// The fifteen port bytes an input lock clears, in the order it clears them.
constexpr u32 locked_bytes[] = {128, 144, 160, 176, 0, 32, 48, 16, 240, 64, 80, 96, 112, 273, 81};

// Port entries read directly on port 0 by the free rise.
constexpr u32 port_up = pr::port_first + 0, port_down = pr::port_first + 48;
constexpr u32 port_rise_a = pr::port_first + 64, port_rise_b = pr::port_first + 96;
constexpr u32 port_option_latch = 81;

void close(CpuContext* ctx) {
    epilogue(ctx, player_update_frame);
    charge(ctx, 12);
}

}  // namespace

// a0 = the player. One game update of the player (its stages in order; the
// freeze count and the update-off byte end it early).
void player_update(CpuContext* ctx) {
    service_hooks.sim60_hook_player_update(ctx);
    prologue(ctx, player_update_frame);
    move(ctx, s0, a0);
    set(ctx, v0, lw(ctx, ctx->r[s0] + pr::hold));
    charge(ctx, 14);
    if (ctx->r[v0] != 0) {
        sw(ctx, ctx->r[s0] + pr::hold, ctx->r[v0] - 1);
        charge(ctx, 2);
        return close(ctx);
    }
    prologue_stage(ctx);
    set(ctx, v0, lbu(ctx, ctx->r[s0] + pr::update_off));
    charge(ctx, 3);
    if (ctx->r[v0] != 0) return close(ctx);
    prepare_stage(ctx);
    resets_stage(ctx);
    dispatch_stage(ctx);
    // The join: the dispatch hands nothing over.
    set(ctx, a0, 0);
    charge(ctx, 1);
    vectors_stage(ctx);
    close(ctx);
}

namespace player_update_stages {

void prologue_stage(CpuContext* ctx) {
    const u32 p = ctx->r[s0];
    set(ctx, v1, lw(ctx, p + pr::standing_on));
    charge(ctx, 3);
    if (ctx->r[v1] != 0 && (lhu(ctx, ctx->r[v1] + actor_flags) & actor_removed) != 0) {
        sw(ctx, p + pr::standing_on, 0);
        charge(ctx, 5);
    }
    sw(ctx, pr::cast_mode, 0);
    set(ctx, v0, lbu(ctx, p + pr::hit_timer));
    charge(ctx, 4);
    if (ctx->r[v0] != 0) {
        sb(ctx, p + pr::hit_timer, ctx->r[v0] - 1);
        charge(ctx, 2);
    }
    set(ctx, v0, lbu(ctx, p + pr::flash_count));
    charge(ctx, 3);
    if (ctx->r[v0] != 0) {
        const u32 v = (ctx->r[v0] - 1) & 0xff;
        sb(ctx, p + pr::flash_count, v);
        sw(ctx, p + pr::flash_colour, v != 0 ? (0x02000000u | v << 16 | v << 8 | v) : 0);
        charge(ctx, v != 0 ? 10 : 5);
    }
    set(ctx, v0, lw(ctx, p + pr::input_lock));
    charge(ctx, 3);
    if (ctx->r[v0] != 0) {
        sw(ctx, p + pr::input_lock, ctx->r[v0] - 1);
        set(ctx, v1, lw(ctx, p + pr::port));
        for (u32 offset : locked_bytes) sb(ctx, ctx->r[v1] + offset, 0);
        charge(ctx, 3 + 2 * std::size(locked_bytes));
    }
    sw(ctx, p + pr::anim_rate, rate_normal);
    charge(ctx, 5);
    if (lbu(ctx, p + pr::anim_number) == anim_crouch && s32(lb(ctx, p + pr::anim_step)) == 1) {
        sw(ctx, p + pr::anim_rate, rate_double);
        charge(ctx, 5);
    }
    charge(ctx, 3);
    if (lw(ctx, pr::option_enemy_button) != 0) {
        set(ctx, v1, lw(ctx, p + pr::port));
        charge(ctx, 3);
        if (lbu(ctx, ctx->r[v1] + port_option_latch) != 0) {
            sb(ctx, ctx->r[v1] + port_option_latch, 0);
            charge(ctx, 2);
            CALL(enemy_list_entry2_walk, 0x8005f874);
        }
    }
}

void prepare_stage(CpuContext* ctx) {
    u32 p = ctx->r[s0];
    sh(ctx, p + pr::flags, lhu(ctx, p + pr::flags) | flag_drawn);
    for (u32 i = 0; i < 12; i += 4) sw(ctx, p + pr::previous_position + i, lw(ctx, p + pr::position + i));
    sw(ctx, ctx->r[sp] + start_speed_at, lw(ctx, p + pr::speed_y));
    sw(ctx, p + pr::model_colour, neutral_colour);
    charge(ctx, 18);
    if ((lw(ctx, p + pr::state) & no_model_states) == 0) {
        move(ctx, a0, s0);
        charge(ctx, 2);
        CALL(player_move_collide, 0x8005f8cc);
    }
    p = ctx->r[s0];
    sh(ctx, p + pr::flags, lhu(ctx, p + pr::flags) & 0xfff7);
    const s32 mode = s32(lw(ctx, pr::level_number));
    charge(ctx, 8);
    if (mode != 1 && mode != 5) return;
    const s32 feet = s32((lbu(ctx, p + pr::feet) << 12) + lw(ctx, p + pr::height));
    const s32 surface = s32(lw(ctx, pr::plane_height));
    charge(ctx, 7);
    if (!(surface < feet)) return;
    sh(ctx, p + pr::flags, lhu(ctx, p + pr::flags) | pr::flag_alternative);
    set(ctx, a1, lw(ctx, pr::liquid_damage));
    charge(ctx, 6);
    if (ctx->r[a1] != 0) {
        set(ctx, a2, pr::knock_back);
        set(ctx, a3, 0);
        charge(ctx, 3);
        class_call(ctx, ctx->r[s0], 6, 0x8005f950);
        return;
    }
    charge(ctx, 4);
    if ((lw(ctx, pr::frame_count) & ripple_frames_mask) != 0) return;
    const u32 centre = ctx->r[sp] + ripple_centre_at;
    sw(ctx, centre + 0, lw(ctx, p + pr::position));
    sw(ctx, centre + 4, lw(ctx, pr::plane_height));
    sw(ctx, centre + 8, lw(ctx, p + pr::position + 8));
    set(ctx, a0, 32);
    charge(ctx, 8);
    CALL(random_next, 0x8005f998);
    set(ctx, s1, ctx->r[v0] + 32);
    set(ctx, a0, 4096);
    charge(ctx, 2);
    CALL(random_next, 0x8005f9a4);
    {
        const u32 entry = 0x800f863c + ((ctx->r[v0] & 0xfff) << 2);
        const u32 c = ctx->r[sp] + ripple_centre_at;
        sw(ctx, c + 0, lw(ctx, c + 0) + u32(s32(s16(lhu(ctx, entry))) * s32(ctx->r[s1])));
        sw(ctx, c + 8, lw(ctx, c + 8) + u32(s32(s16(lhu(ctx, entry + 2))) * s32(ctx->r[s1])));
        set(ctx, a0, ring_size_bytes);
        charge(ctx, 16);
    }
    CALL(lobj_alloc, 0x8005f9f8);
    move(ctx, s2, v0);
    charge(ctx, 2);
    if (ctx->r[s2] == 0) return;
    set(ctx, a0, 32);
    charge(ctx, 1);
    CALL(random_next, 0x8005fa0c);
    set(ctx, s1, ctx->r[v0] + 32);
    set(ctx, a0, 4);
    charge(ctx, 2);
    CALL(random_next, 0x8005fa18);
    const u32 s = ctx->r[sp];
    sw(ctx, s + 16, 64);
    sw(ctx, s + 20, 16);
    sw(ctx, s + 24, 12);
    sw(ctx, s + 28, ctx->r[v0] + 4);
    move(ctx, a0, s2);
    set(ctx, a1, s + ripple_centre_at);
    move(ctx, a2, s1);
    set(ctx, a3, 16);
    charge(ctx, 13);
    CALL(ring_wave_init, 0x8005fa4c);
}

void resets_stage(CpuContext* ctx) {
    u32 p = ctx->r[s0];
    charge(ctx, 3);
    if (lw(ctx, pr::option_free_rise) != 0 && lbu(ctx, port_rise_a) != 0 && lbu(ctx, port_rise_b) != 0) {
        charge(ctx, 6);
        if (lbu(ctx, port_up) != 0) {
            sw(ctx, p + pr::height, lw(ctx, p + pr::height) - free_rise_step);
            charge(ctx, 4);
        }
        charge(ctx, 2);
        if (lbu(ctx, port_down) != 0) {
            sw(ctx, p + pr::height, lw(ctx, p + pr::height) + free_rise_step);
            charge(ctx, 4);
        }
    }
    sh(ctx, p + pr::radius, height_normal);
    sh(ctx, p + pr::rotation + 4, 0);
    sh(ctx, p + pr::rotation, 0);
    charge(ctx, 6);
    if ((lhu(ctx, p + pr::support) & pr::support_on_ground) != 0) {
        sh(ctx, p + pr::airborne_frames, 0);
        sb(ctx, p + pr::jump_count, 0);
        charge(ctx, 3);
    } else {
        sh(ctx, p + pr::airborne_frames, lhu(ctx, p + pr::airborne_frames) + 1);
        charge(ctx, 4);
    }
    charge(ctx, 3);
    if (lw(ctx, pr::option_free_rise) == 0 && lbu(ctx, p + pr::anim_number) == anim_long_fall &&
        lbu(ctx, p + pr::anim_finished) != 0 && lw(ctx, p + pr::fall_safe) == 0) {
        move(ctx, a0, s0);
        charge(ctx, 10);
        CALL(player_kill, 0x8005fb8c);
    }
    move(ctx, a0, s0);
    charge(ctx, 1);
    CALL(player_read_directions, 0x8005fb94);
    p = ctx->r[s0];
    const u32 ramp = lw(ctx, p + pr::hold_ramp);
    charge(ctx, 6);
    if (lb(ctx, p + pr::dir_x) != 0 || lb(ctx, p + pr::dir_y) != 0) {
        charge(ctx, 2);
        if (s32(ramp) < s32(ramp_top)) {
            sw(ctx, p + pr::hold_ramp, ramp + 1);
            charge(ctx, 2);
        }
    } else if (ramp != 0) {
        sw(ctx, p + pr::hold_ramp, ramp - 1);
        charge(ctx, 3);
    }
    sb(ctx, p + pr::weapon_enable, 1);
    charge(ctx, 2);
}

}  // namespace player_update_stages
