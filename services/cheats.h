// The six cheats: 0 infinite health, 1 infinite lives, 2 all weapons, 3 infinite
// ammunition, 4 infinite smart bombs, 5 one-hit kills. Host switches only: off
// at start, not saved. They act on the game's records once per game frame and
// at the entry of the game's hit handlers.
#pragma once
#include "runtime/cpu_context.h"

u8 cheat_enabled(u32 index);  // 0 for any other index
void cheat_set(u32 index, u8 value);

// Once per game frame: repairs the player's weapon slots and applies the
// cheats that are on (and takes back what a cheat switched off gave).
void cheats_per_frame(CpuContext* ctx);

// Entry of the enemies' and bosses' hit handlers (a0 = the object, a1 = the
// damage): with one-hit kills on, a hit of 1..19,999 becomes 20,000.
void hook_one_hit_kill(CpuContext* ctx);
// Entry of weapon_pickup (a0 = the player, a1 = the weapon id).
void hook_weapon_pickup(CpuContext* ctx);
// A weapon the game gives itself stays when "all weapons" is switched off:
// forgets that the cheat gave weapon `id` to `player` (unless the cheat's own
// pickup is running).
void weapon_unlock_forget(u32 player, u32 id);
// True only while the cheat runs the game's pickup: its voice line stays silent.
bool weapon_unlock_active();

// Empties every weapon slot of the player that names an object the game has
// freed, and the current and second weapon ids that name such a slot.
void weapon_slots_repair(CpuContext* ctx, u32 player);

// Reset after a load: no count, ammunition or weapon mark is held over.
void cheats_after_load();
