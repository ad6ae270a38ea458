#include <gtest/gtest.h>

#include <string>

#include "replacements/game_font.h"
#include "replacements/texture_records.h"

namespace {

// Loads the font twice and asks its name: the number of log lines, or 100
// when a call failed.
int load_twice() {
    testing::internal::CaptureStderr();
    const bool first = game_font_load(), second = game_font_load();
    const std::string name = game_font_name();
    const std::string log = testing::internal::GetCapturedStderr();
    int lines = 0;
    for (size_t at = log.find("game font: DejaVu Sans\n"); at != std::string::npos; at = log.find("game font: ", at + 1))
        lines++;
    return first && second && name == "DejaVu Sans" ? lines : 100;
}

// The first load parses the font and logs it; later calls do neither. Run in
// a child process, where no earlier test has loaded it.
TEST(GameFontDeathTest, LoadsOnceWithOneLogLine) { EXPECT_EXIT(std::exit(load_twice()), testing::ExitedWithCode(1), ""); }

std::string family_name() {
    int length = 0;
    const char* utf16 = stbtt_GetFontNameString(&game_font_info, &length, STBTT_PLATFORM_ID_MICROSOFT,
                                                STBTT_MS_EID_UNICODE_BMP, STBTT_MS_LANG_ENGLISH, 1);
    std::string name;
    for (int i = 0; utf16 && i + 1 < length; i += 2) name += char(utf16[i + 1]);
    return name;
}

TEST(GameFont, NameIsTheFontsFamilyAndEveryLetterHasAGlyph) {
    ASSERT_TRUE(game_font_load());
    EXPECT_EQ(game_font_name(), family_name());
    for (u32 n = 0; n < 256; n++) {
        const u32 c = font_letter_glyph(n);
        if (!c) continue;
        EXPECT_NE(stbtt_FindGlyphIndex(&game_font_info, int(c)), 0) << "letter " << n << " (" << c << ")";
    }
    EXPECT_EQ(stbtt_FindGlyphIndex(&game_font_info, 0xE000), 0);  // the check can fail
}

}  // namespace
