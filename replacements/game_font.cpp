#include "replacements/game_font.h"

#include <cstddef>
#include <vector>

// stb_truetype's code is compiled once, with the UI text of the front end.
#include <stb/stb_truetype.h>

#include "runtime/log.h"

extern const unsigned char game_font_data[];
extern const size_t game_font_size;

stbtt_fontinfo game_font_info;

namespace {

constexpr const char* family_name = "DejaVu Sans";

bool tried = false;
std::string name;
// The font record points into these bytes, so they live as long as the process.
std::vector<unsigned char> font_bytes;

}  // namespace

bool game_font_load() {
    if (tried) return !name.empty();
    tried = true;
    font_bytes.assign(game_font_data, game_font_data + game_font_size);
    int offset = stbtt_GetFontOffsetForIndex(font_bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&game_font_info, font_bytes.data(), offset)) return false;
    name = family_name;
    log_line(log_host, "game font: %s", name.c_str());
    return true;
}

std::string game_font_name() { return game_font_load() ? name : std::string(); }
