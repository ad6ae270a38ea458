// Stand-ins until the rest of the player lands: no weapon is handed out or
// called.
#include "game/player/player.h"

void player_weapon_call_plain(CpuContext*) {}
void weapon_pickup(CpuContext*) {}
