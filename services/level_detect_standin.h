// What the stand-in level detection records, for tests to inspect.
#pragma once
#include <deque>
#include <string>

// The texts handed to level_from_game_printf, oldest first; only the most
// recent ones are kept so that a long run does not pile them up.
extern std::deque<std::string> level_detect_texts;
