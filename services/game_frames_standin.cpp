// Stand-in until the hooks at the game's menu routine and frame drawer land:
// neither has run.
#include "services/game_frames.h"

u64 ingame_menu_frame() { return 0; }
u64 frame_drawer_frame() { return 0; }
