// Stand-in until the weapon pickup lands: no weapon is handed out.
#include "game/player/player.h"

void weapon_pickup(CpuContext*) {}
