// The console bits of an action, with the shoulder buttons of jump, crouch,
// weapon select and smart bomb as the game's own options assign them.
#pragma once
#include "runtime/types.h"

// The pad-word buttons of action row 0..15 (0 for aim, rewind and any other row).
u16 action_console_bits(int row);
// "L2", "R2", "L1" or "R1" for the rows whose button the game assigns; empty otherwise.
const char* action_game_button_name(int row);
