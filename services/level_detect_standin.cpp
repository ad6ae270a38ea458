// Stand-in until the game services land: records the texts and detects nothing.
#include "services/level_detect.h"
#include "services/level_detect_standin.h"

std::deque<std::string> level_detect_texts;

void level_from_game_printf(const std::string& text) {
    level_detect_texts.push_back(text);
    if (level_detect_texts.size() > 256) level_detect_texts.pop_front();
}
