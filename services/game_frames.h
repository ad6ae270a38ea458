// The emulated frames at which the game last ran one of its menus and last
// drew its 3-D frame.
#pragma once
#include "runtime/types.h"

u64 ingame_menu_frame();
u64 frame_drawer_frame();
