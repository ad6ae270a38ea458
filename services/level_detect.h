// Level detection from the game's own diagnostic prints.
#pragma once
#include <string>

// Looks at a text the game printed through the BIOS (printf, puts, writes to
// file descriptor 1): the 60 Hz simulation's level, the frame of the last
// print, and whether a demo or a level is being loaded.
void level_from_game_printf(const std::string& text);
