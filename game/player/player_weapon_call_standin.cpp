// Stand-in until the player's weapon call lands: no weapon is called.
#include "game/player/player_weapon_call.h"

void player_weapon_call(CpuContext* ctx) { kit::charge(ctx, 2); }
