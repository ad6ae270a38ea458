// The game font: a TrueType font built into the program, from which texture
// replacement draws the game's letters anew. It is loaded once and kept for
// the life of the process.
#pragma once
#include <string>

#include <stb/stb_truetype.h>

// The font's record for stb_truetype, filled by the first game_font_load;
// only read after that, from any thread.
extern stbtt_fontinfo game_font_info;

// Loads the font on the first call (and logs its name once); every call
// answers whether it is available. The first call is made on the main thread.
bool game_font_load();

// The font's family name when it loaded, else empty.
std::string game_font_name();
