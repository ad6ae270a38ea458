// Texture files (.psx) for tests and fuzzing seeds, laid out the way the game
// keeps them: whatever leads them, the 16-colour palette section, the
// 256-colour one, the image table and the images.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "runtime/types.h"

struct TexImageSpec {
    u32 colours = 16;  // 16 or 256
    u32 palette_id = 0;
    u32 number = 0;
    u16 width = 4, height = 4;  // in texels and rows
    std::vector<u16> words;     // height rows of texture_row_words(colours, width); zeros when short
    u32 flag = 0;
};

struct TexFileSpec {
    std::vector<u8> lead;                                    // bytes before the palette sections
    std::vector<std::pair<u32, std::vector<u16>>> pal16;     // id, 16 colours
    std::vector<std::pair<u32, std::vector<u16>>> pal256;    // id, 256 colours
    std::vector<TexImageSpec> images;
};

// Video-memory words in one row of an image.
u32 texture_row_words(u32 colours, u32 width);
// Words for an image, none of them zero, different for each seed.
std::vector<u16> texture_words(u32 count, u32 seed);
std::vector<u8> texture_file_build(const TexFileSpec& spec);
// Where the image table begins in what texture_file_build makes.
u32 texture_file_table_offset(const TexFileSpec& spec);
