// Stand-in until the game font lands: no font is built in unless a test names one.
#include "replacements/game_font.h"
#include "replacements/game_font_standin.h"

std::string game_font_standin_name;

std::string game_font_name() { return game_font_standin_name; }
