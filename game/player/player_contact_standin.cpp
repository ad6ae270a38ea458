// Stand-ins until the player lands: no healing, no voice and the colour kept.
#include "game/player/player_contact.h"

void player_voice_line(CpuContext*) {}
void player_ground_colour(CpuContext*) {}
