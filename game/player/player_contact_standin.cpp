// Stand-in until the player's lighting lands: the colour kept.
#include "game/player/player_contact.h"

void player_ground_colour(CpuContext*) {}
