#include "services/cheats.h"

#include <algorithm>

#include "runtime/game_call.h"
#include "runtime/log.h"
#include "services/cheats_state.h"
#include "services/game_words.h"

CheatsState cheats_state;

namespace {

enum Cheat : u32 { health, lives, all_weapons, ammo, bombs, one_hit_kill, cheat_count };

constexpr u32 weapon_pickup_addr = 0x8005E260;
constexpr u32 destroy_and_free = 3;
constexpr u32 class_entry1_adjust = 8, class_entry1_function = 12;
constexpr s32 killing_hit = 20000;
constexpr u32 hits_logged_max = 3;

bool on(Cheat c) { return cheats_state.enabled[c] == 1; }

bool game_function(u32 addr) { return (addr & 3) == 0 && addr >= 0x80010000 && addr <= 0x800FFFFF; }

// A count that never falls while held: what the game adds raises the held
// count; at least 1 is kept. Switched off, the held count is written back once.
void hold_count(CpuContext* ctx, u32 addr, bool held, s32& kept, s32& seen) {
    const s32 now = s32(game_read32(ctx, addr));
    if (!held) {
        if (kept >= 0) game_write32(ctx, addr, u32(kept));
        kept = -1;
        return;
    }
    if (kept < 0) {
        kept = seen = now;
    } else if (now > seen) {
        kept += now - seen;
    }
    const s32 target = std::max(kept, 1);
    if (now != target) game_write32(ctx, addr, u32(target));
    seen = target;
}

// The game's pickup fills slot i; the current and second weapon stay.
void unlock_weapon(CpuContext* ctx, u32 player, u32 i) {
    const u32 current = game_read32(ctx, player + player_current_weapon_at);
    const u32 second = game_read32(ctx, player + player_second_weapon_at);
    cheats_state.unlock_active = 1;
    game_call(ctx, weapon_pickup_addr, {player, i});
    cheats_state.unlock_active = 0;
    game_write32(ctx, player + player_current_weapon_at, current);
    game_write32(ctx, player + player_second_weapon_at, second);
    cheats_state.unlock_mask |= 1u << i;
}

// Destroys and frees the weapon object through its class's destructor, then
// empties the slot and the ids that name it.
void take_back_weapon(CpuContext* ctx, u32 player, u32 i, u32 w) {
    if (kseg_address(w)) {
        const u32 record = game_read32(ctx, w);
        const u32 destructor = game_read32(ctx, record + class_entry1_function);
        if (kseg_address(record) && game_function(destructor)) {
            const s32 adjust = s16(game_read16(ctx, record + class_entry1_adjust));
            game_call(ctx, destructor, {w + u32(adjust), destroy_and_free});
        }
    }
    game_write32(ctx, player + player_slot_at(i), 0);
    if (game_read32(ctx, player + player_current_weapon_at) == i)
        game_write32(ctx, player + player_current_weapon_at, 0);
    if (game_read32(ctx, player + player_second_weapon_at) == i)
        game_write32(ctx, player + player_second_weapon_at, 0);
    cheats_state.unlock_mask &= ~(1u << i);
}

void weapons(CpuContext* ctx, u32 player) {
    for (u32 i = 1; i <= player_weapon_slots; i++) {
        const u32 w = game_read32(ctx, player + player_slot_at(i));
        if (!kseg_address(w) && on(all_weapons)) {
            unlock_weapon(ctx, player, i);
        } else if (!on(all_weapons) && (cheats_state.unlock_mask >> i & 1)) {
            take_back_weapon(ctx, player, i, w);
        }
    }
}

// Each slot's ammunition is held for the object in it; a refill raises it.
void ammunition(CpuContext* ctx, u32 player) {
    for (u32 i = 1; i <= player_weapon_slots; i++) {
        const u32 w = game_read32(ctx, player + player_slot_at(i));
        if (!kseg_address(w) || !on(ammo)) {
            cheats_state.ammo_weapon[i] = 0;
            continue;
        }
        const s32 a = s32(game_read32(ctx, w + weapon_ammo_at));
        if (w != cheats_state.ammo_weapon[i] || a > cheats_state.ammo_kept[i]) {
            cheats_state.ammo_weapon[i] = w;
            cheats_state.ammo_kept[i] = a;
        } else if (a < cheats_state.ammo_kept[i]) {
            game_write32(ctx, w + weapon_ammo_at, u32(cheats_state.ammo_kept[i]));
        }
    }
}

}  // namespace

u8 cheat_enabled(u32 index) { return index < cheat_count ? cheats_state.enabled[index] : 0; }

void cheat_set(u32 index, u8 value) {
    if (index < cheat_count) cheats_state.enabled[index] = value;
}

void cheats_per_frame(CpuContext* ctx) {
    CheatsState& s = cheats_state;
    const u32 player = game_read32(ctx, player_list_word);
    const bool player_valid = kseg_address(player);
    if (player_valid) weapon_slots_repair(ctx, player);

    const u8 health_now = s.enabled[health];
    if (health_now == 1) {
        game_write32(ctx, invulnerability_word, 1);
    } else if (health_now == 0 && s.health_last == 1) {
        game_write32(ctx, invulnerability_word, 0);
    }
    s.health_last = health_now;

    if (!player_valid) {
        s.lives_kept = -1;
        s.bombs_kept = -1;
        return;
    }
    hold_count(ctx, lives_count_word, on(lives), s.lives_kept, s.lives_seen);
    if (player != s.bombs_player) {
        s.bombs_kept = -1;
        s.bombs_player = player;
    }
    hold_count(ctx, player + player_bombs_at, on(bombs), s.bombs_kept, s.bombs_seen);
    if (player != s.unlock_player) {
        s.unlock_mask = 0;
        s.unlock_player = player;
    }
    weapons(ctx, player);
    ammunition(ctx, player);
}

void hook_one_hit_kill(CpuContext* ctx) {
    const s32 hit = s32(ctx->r[5]);
    if (!on(one_hit_kill) || hit < 1 || hit >= killing_hit) return;
    if (cheats_state.hits_logged < hits_logged_max) {
        cheats_state.hits_logged++;
        log_line(log_host, "one hit kill: %08X health %d, hit %d", ctx->r[4], actor_health(ctx, ctx->r[4]), hit);
    }
    ctx->r[5] = u32(killing_hit);
}

void hook_weapon_pickup(CpuContext* ctx) { weapon_unlock_forget(ctx->r[4], ctx->r[5]); }

void weapon_unlock_forget(u32 player, u32 id) {
    if (cheats_state.unlock_active || id < 1 || id > player_weapon_slots || player != cheats_state.unlock_player) return;
    cheats_state.unlock_mask &= ~(1u << id);
}

bool weapon_unlock_active() { return cheats_state.unlock_active != 0; }

void cheats_after_load() {
    CheatsState& s = cheats_state;
    s.lives_kept = -1;
    s.bombs_kept = -1;
    s.unlock_mask = 0;
    s.unlock_active = 0;
    std::fill(std::begin(s.ammo_weapon), std::end(s.ammo_weapon), 0u);
}
