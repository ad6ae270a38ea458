// What the cheats keep between game frames: the switches, the counts and
// ammunition held, the weapons the cheat gave, and the log-line counters.
#pragma once
#include "runtime/types.h"

struct CheatsState {
    u8 enabled[6] = {};
    u8 health_last = 0;  // the health switch as last applied
    s32 lives_kept = -1, lives_seen = 0;  // -1: not holding
    s32 bombs_kept = -1, bombs_seen = 0;
    u32 bombs_player = 0;  // the player whose bombs are held
    u32 unlock_player = 0;
    u32 unlock_mask = 0;  // bit i: the cheat put weapon i into its slot
    u8 unlock_active = 0;  // set while the cheat runs the game's pickup
    u32 ammo_weapon[8] = {};  // per slot 1..7: the object last seen (0 none)
    s32 ammo_kept[8] = {};    // and the ammunition held for it
    u32 repairs_logged = 0;
    u32 hits_logged = 0;
};
extern CheatsState cheats_state;
