#include "game/script/respawn_triggers.h"

#include "game/engine/zeroed_alloc.h"
#include "game/math/distances.h"
#include "game/object_core/object_spawn.h"
#include "game/script/level_entries.h"
#include "game/script/level_words.h"

using namespace kit;
using namespace trigger;

namespace {

constexpr u32 actor_flags = 78;
constexpr u32 actor_park_far = 0x4;
constexpr u32 actor_entry = 214;
constexpr u32 actor_health = 218;

// Entry 1 (the destructor) of the trigger's class, its record at t + 0, with
// a1 = 3: unlink and free.
void trigger_destroy(CpuContext* ctx, u32 t, u32 ret) {
    const u32 entry = lw(ctx, t) + 8;
    const u32 target = lw(ctx, entry + 4);
    set(ctx, a0, t + sext16(lhu(ctx, entry)));
    set(ctx, a1, 3);
    charge(ctx, 6);
    call_reg(ctx, target, ret);
}

}  // namespace

FRAME_CHOSEN(triggers_clear, 24, ra, 16);
FRAME_CHOSEN(triggers_destroy_all, 24, s0, 16, ra, 20);
FRAME_CHOSEN(trigger_add, 24, s0, 16, ra, 20);
FRAME_CHOSEN(trigger_dtor, 24, s0, 16, ra, 20);
FRAME_CHOSEN(object_park_far, 24, s0, 16, ra, 20);
FRAME_CHOSEN(triggers_respawn_near, 32, s0, 16, s1, 20, ra, 24);
FRAME_CHOSEN(trigger_base_dtor, 24, ra, 16);

// Destroys the first trigger until none is left.
void triggers_clear(CpuContext* ctx) {
    prologue(ctx, triggers_clear_frame);
    charge(ctx, 3);
    while (lw(ctx, list) != 0) {
        trigger_destroy(ctx, lw(ctx, list), CHOSEN_REG(0x8006fb3c));
        loop_edge(ctx);
    }
    epilogue(ctx, triggers_clear_frame);
    charge(ctx, 4);
}

// Destroys every trigger, each successor read first.
void triggers_destroy_all(CpuContext* ctx) {
    prologue(ctx, triggers_destroy_all_frame);
    set(ctx, s0, lw(ctx, list));
    charge(ctx, 4);
    while (ctx->r[s0] != 0) {
        const u32 t = ctx->r[s0];
        set(ctx, s0, lw(ctx, t + next));
        trigger_destroy(ctx, t, CHOSEN_REG(0x8006fb90));
        loop_edge(ctx);
    }
    epilogue(ctx, triggers_destroy_all_frame);
    charge(ctx, 5);
}

// a0 = a cleared 24-byte block, a1 = entry index, a2 = health: the block made
// a trigger at the front of the list, with its entry's position; v0 = it.
void trigger_add(CpuContext* ctx) {
    prologue(ctx, trigger_add_frame);
    move(ctx, s0, a0);
    set(ctx, a1, ctx->r[a1] & 0xffff);
    sh(ctx, ctx->r[s0] + entry, ctx->r[a1]);
    sw(ctx, ctx->r[s0], class_record);
    sw(ctx, ctx->r[s0] + next, lw(ctx, list));
    sw(ctx, list, ctx->r[s0]);
    sh(ctx, ctx->r[s0] + health, ctx->r[a2]);
    set(ctx, a0, ctx->r[s0] + position);
    charge(ctx, 12);
    CALL(level_entry_get, CHOSEN(0x8006fbe4));
    move(ctx, v0, s0);
    epilogue(ctx, trigger_add_frame);
    charge(ctx, 5);
}

// a0 = trigger, a1 = flags: the trigger unlinked (a trigger not in the list is
// only looked for to the list's end); bit 0 frees the block.
void trigger_dtor(CpuContext* ctx) {
    prologue(ctx, trigger_dtor_frame);
    move(ctx, s0, a1);
    sw(ctx, ctx->r[a0], class_record);
    u32 p = 0;
    u32 q = lw(ctx, list);
    charge(ctx, 7);
    while (q != 0 && q != ctx->r[a0]) {
        p = q;
        q = lw(ctx, q + next);
        charge(ctx, 4);
        loop_edge(ctx);
    }
    if (q != 0) {
        sw(ctx, p ? p + next : list, lw(ctx, ctx->r[a0] + next));
        charge(ctx, 4);
    }
    sw(ctx, ctx->r[a0], base_class_record);
    charge(ctx, 4);
    if (ctx->r[s0] & 1) CALL(game_free, CHOSEN(0x8006fc6c));
    epilogue(ctx, trigger_dtor_frame);
    charge(ctx, 4);
}

// a0 = trigger, a1 = flags: the base class's part; bit 0 frees the block.
void trigger_base_dtor(CpuContext* ctx) {
    prologue(ctx, trigger_base_dtor_frame);
    sw(ctx, ctx->r[a0], base_class_record);
    charge(ctx, 5);
    if (ctx->r[a1] & 1) CALL(game_free, CHOSEN(0x8006fde8));
    epilogue(ctx, trigger_base_dtor_frame);
    charge(ctx, 4);
}

// a0 = actor, a1 = its distance to the player. An actor marked for parking,
// alive and 9000 units or more away is handed to a new trigger and leaves play
// through its class entry 2: v0 = 1; otherwise v0 = 0.
void object_park_far(CpuContext* ctx) {
    prologue(ctx, object_park_far_frame);
    move(ctx, s0, a0);
    charge(ctx, 6);
    if (!(lhu(ctx, ctx->r[s0] + actor_flags) & actor_park_far) || s16(lhu(ctx, ctx->r[s0] + actor_health)) < 0 ||
        ctx->r[a1] < far) {
        set(ctx, v0, 0);
        epilogue(ctx, object_park_far_frame);
        charge(ctx, 6);
        return;
    }
    set(ctx, a0, size);
    charge(ctx, 2);
    CALL(heap_alloc_zeroed, CHOSEN(0x8006fccc));
    charge(ctx, 2);
    if (ctx->r[v0] != 0) {
        move(ctx, a0, v0);
        set(ctx, a1, lhu(ctx, ctx->r[s0] + actor_entry));
        set(ctx, a2, u32(s32(s16(lhu(ctx, ctx->r[s0] + actor_health)))));
        charge(ctx, 3);
        CALL(trigger_add, CHOSEN(0x8006fce8));
    }
    class_call(ctx, ctx->r[s0], 2, CHOSEN(0x8006fd00));
    set(ctx, v0, 1);
    epilogue(ctx, object_park_far_frame);
    charge(ctx, 5);
}

// Spawns again the entry of every trigger nearer to the player than 9000
// units, with the remembered health, and destroys the trigger; an entry that
// does not spawn keeps its trigger. Nothing happens without a player.
void triggers_respawn_near(CpuContext* ctx) {
    prologue(ctx, triggers_respawn_near_frame);
    set(ctx, s0, lw(ctx, list));
    charge(ctx, 5);
    if (lw(ctx, level::player_list) == 0) {
        epilogue(ctx, triggers_respawn_near_frame);
        charge(ctx, 4);
        return;
    }
    while (ctx->r[s0] != 0) {
        const u32 t = ctx->r[s0];
        set(ctx, s1, t);
        set(ctx, s0, lw(ctx, t + next));
        set(ctx, a0, lw(ctx, level::player_list) + 4);
        set(ctx, a1, t + position);
        charge(ctx, 6);
        CALL(distance_approx, CHOSEN(0x8006fd58));
        charge(ctx, 3);
        if (ctx->r[v0] < far) {
            set(ctx, a0, lhu(ctx, ctx->r[s1] + entry));
            charge(ctx, 2);
            CALL(object_spawn, CHOSEN(0x8006fd70));
            charge(ctx, 2);
            if (ctx->r[v0] != 0) {
                const s32 h = s16(lhu(ctx, ctx->r[s1] + health));
                charge(ctx, 3);
                if (h >= 0) {
                    sh(ctx, ctx->r[v0] + actor_health, u32(h));
                    charge(ctx, 1);
                }
                sh(ctx, ctx->r[v0] + actor_flags, lhu(ctx, ctx->r[v0] + actor_flags) | actor_park_far);
                charge(ctx, 3);
                trigger_destroy(ctx, ctx->r[s1], CHOSEN_REG(0x8006fdac));
            }
        }
        loop_edge(ctx);
    }
    epilogue(ctx, triggers_respawn_near_frame);
    charge(ctx, 5);
}
