// Stand-ins until the player's weapon call and death land: neither changes
// the player.
#include "game/player/player_calls.h"

void player_weapon_call(CpuContext* ctx) { kit::charge(ctx, 2); }
void player_kill(CpuContext* ctx) { kit::charge(ctx, 2); }
