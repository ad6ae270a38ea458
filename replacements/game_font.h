// The embedded game font.
#pragma once
#include <string>

// The font's family name when it loaded, else empty.
std::string game_font_name();
