// The shoulder buttons the game's options assign to its actions.
#pragma once
#include "runtime/types.h"

// Game action 0 weapon select, 1 crouch, 2 jump, 3 smart bomb: 1 (L2), 2 (R2),
// 4 (L1) or 8 (R1) as the game stores it for the connected pad type; 0 when
// the stored value is none of these or the action is out of range.
u16 ingame_control_of_action(u32 action);
