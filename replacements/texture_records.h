// The game's texture files (.psx members of CD.WAD) as texture replacement
// reads them: one record for every image that has a replacement picture or is
// a letter of the game's font, each found again in video memory by its anchor,
// a run of four consecutive texture words that are not all zero.
//
// A texture file, little-endian: a 16-colour palette section (u32 count, then
// entries of a u32 id and 16 colours), a 256-colour palette section (u32
// count, entries of a u32 id and 256 colours), the image table (u32 count N,
// then N offsets of image headers, the first directly after the table) and
// the images. An image is a 20-byte header {u32 flag 0 or 1, u32 colour count
// 16 or 256, u32 palette id, u32 number, u16 width 1-1024 texels, u16 height
// 1-512} and its rows in video memory's layout.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "replacements/texture_archive.h"
#include "runtime/types.h"

struct TexturePicture {
    std::string path;        // the replacement picture, empty when there is none
    std::vector<u16> words;  // height rows of width_words video-memory words
    s32 width_words = 0;
    s32 height = 0;
    s32 width_texels = 0;
    u8 is_8bit = 0;            // 256 colours; else 16
    std::vector<u16> palette;  // the image's colours; empty when its palette was not found
    s32 anchor_x = 0, anchor_y = 0;  // the anchor's first word, from the top-left
    std::vector<u32> level0, level1, level2;  // the picture and its two smaller levels, once loaded
    u8 load_started = 0;
    u32 glyph = 0;  // the font letter's Latin-1 code, or 0
};

// Every kept record, in the order files and images were read; only appended.
extern std::vector<TexturePicture> texture_pictures;
// Anchor key -> index in texture_pictures. A key packs four consecutive words
// of a row (row_anchors) or of a column (column_anchors), the first (leftmost
// or top) in the top 16 bits.
extern std::unordered_multimap<u64, u32> row_anchors;
extern std::unordered_multimap<u64, u32> column_anchors;
// One bit per anchor key's hash, so that a search rejects most positions with
// one test before it looks a key up.
extern u64 anchor_filter[4096];
// The largest width_words and height of any record.
extern s32 max_width_words;
extern s32 max_height;

// The key of four words, the first in the top bits.
inline u64 anchor_key(u16 w0, u16 w1, u16 w2, u16 w3) {
    return u64(w0) << 48 | u64(w1) << 32 | u64(w2) << 16 | u64(w3);
}
inline void anchor_filter_set(u64 key) {
    const u64 h = key * 0x9E3779B97F4A7C15ull;
    anchor_filter[h >> 52] |= u64(1) << ((h >> 46) & 63);
}
inline bool anchor_filter_test(u64 key) {
    const u64 h = key * 0x9E3779B97F4A7C15ull;
    return (anchor_filter[h >> 52] >> ((h >> 46) & 63)) & 1;
}

// The character a letter image of the font file stands for, by its number; 0
// for an image that is no letter.
u32 font_letter_glyph(u32 number);

// Copies the member name + ".psx" (name in lower case) out of CD.WAD read
// whole; false, with out untouched, when it is not listed or reaches past the
// archive's end.
bool texture_file_read(const ArchiveDirectory& directory, const std::vector<u8>& wad, const std::string& name,
                       std::vector<u8>& out);

// Parses one texture file and appends its records. base_path is the folder of
// its replacement pictures (an image numbered n looks for base_path + "/%03u.png");
// empty looks for none. is_font makes the font's letter images records even
// without a picture.
void texture_file_records(const std::vector<u8>& file, const std::string& base_path, bool is_font);

// Empties every table (for tests; the program fills them once).
void texture_records_clear();
