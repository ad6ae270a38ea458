// Level detection from the game's own diagnostic prints.
#pragma once
#include <string>

// Looks at a text the game printed through the BIOS (printf, puts, writes to
// file descriptor 1) for signs of a level being loaded.
void level_from_game_printf(const std::string& text);
