// The stand-in game font's name, for tests to set.
#pragma once
#include <string>

extern std::string game_font_standin_name;
