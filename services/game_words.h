// The game's words that the services read and write, and the health of its
// actors.
#pragma once
#include "runtime/game_memory.h"

constexpr u32 lives_count_word = 0x800FF874;
constexpr u32 difficulty_word = 0x800FF384;  // 0 easy, 1 normal, 2 hard
constexpr u32 starting_lives_half = 0x800EC522;
constexpr u32 run_exit_word = 0x800FF2EC;     // 3 ends the level run
constexpr u32 current_boss_word = 0x800FF76C;  // 0 or the boss object
constexpr u32 player_list_word = 0x800FF5A0;   // 0 or the player object
constexpr u32 actor_health_at = 218;           // signed 16 bits
constexpr u32 difficulty_hard = 2;
constexpr u32 invulnerability_word = 0x800FF31C;  // the game's option: 1 no damage

// The player record's weapons: slot i (1..7) holds 0 or the weapon object.
constexpr u32 player_bombs_at = 532;
constexpr u32 player_weapon_slots = 7;
constexpr u32 player_slot_at(u32 i) { return 612 + 4 * i; }
constexpr u32 player_current_weapon_at = 644;
constexpr u32 player_second_weapon_at = 648;
constexpr u32 weapon_ammo_at = 56;

// An address in 0x80000000..0x80FFFFFF whose low 21 bits are not all zero,
// as the cheats test the player and its slots.
inline bool kseg_address(u32 addr) { return (addr & 0xFF000000) == 0x80000000 && (addr & 0x1FFFFF) != 0; }

// A non-zero multiple of 4 inside the 2 MB of RAM, in any segment.
inline bool valid_object_address(u32 addr) { return addr != 0 && (addr & 3) == 0 && (addr & 0x1FE00000) == 0; }

// The actor's health; 0 for an address that is no object.
inline s32 actor_health(CpuContext* ctx, u32 actor) {
    if (!valid_object_address(actor)) return 0;
    return s16(game_read16(ctx, actor + actor_health_at));
}
