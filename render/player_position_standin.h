// The stand-in player position, for tests to set.
#pragma once

struct PlayerPositionStandin {
    bool valid = false;
    float x = 0.0f;
    float y = 0.0f;
};
extern PlayerPositionStandin player_position_standin;
