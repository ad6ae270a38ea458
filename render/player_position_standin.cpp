// Stand-in until the camera capture projects the player: no position unless a
// test gives one.
#include "render/player_position.h"
#include "render/player_position_standin.h"

PlayerPositionStandin player_position_standin;

bool player_screen_position(float& x, float& y) {
    x = player_position_standin.x;
    y = player_position_standin.y;
    return player_position_standin.valid;
}
