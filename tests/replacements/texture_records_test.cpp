#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "replacements/texture_records.h"
#include "tests/support/machine.h"
#include "tests/support/texture_file.h"

namespace {

namespace fs = std::filesystem;

class TextureRecords : public testing::Test {
protected:
    void SetUp() override { texture_records_clear(); }
    void TearDown() override { texture_records_clear(); }
};

TexImageSpec image(u32 number, u32 colours, u16 width, u16 height, u32 palette_id = 0, u32 seed = 1) {
    TexImageSpec im;
    im.number = number, im.colours = colours, im.width = width, im.height = height, im.palette_id = palette_id;
    im.words = texture_words(texture_row_words(colours, width) * height, seed + number);
    return im;
}

const TexturePicture* record_of(u32 glyph) {
    for (const TexturePicture& r : texture_pictures)
        if (r.glyph == glyph) return &r;
    return nullptr;
}

TEST_F(TextureRecords, FontLetterTables) {
    const struct {
        u32 number, glyph;
    } cases[] = {{12, 0},   {13, 'A'},  {38, 'Z'},  {39, '.'},  {40, '\''}, {43, '-'},  {44, '0'},
                 {53, '9'}, {54, 0},    {96, 0},    {97, '-'},  {98, '+'},  {99, '%'},  {100, 0xC4},
                 {101, 0xD6}, {102, 0xDC}, {103, 'A'}, {128, 'Z'}, {129, '0'}, {139, '?'}, {140, 0xC0},
                 {141, '!'}, {142, 0xC9}, {143, 0xC8}, {144, 0xD4}, {145, '\''}, {146, ','}, {147, '-'},
                 {148, 0xCA}, {149, 0xCC}, {150, 0}};
    for (const auto& c : cases) EXPECT_EQ(font_letter_glyph(c.number), c.glyph) << c.number;
}

TEST_F(TextureRecords, FontFileWithoutPictureFolderGivesItsLetters) {
    TexFileSpec spec;
    for (u32 n : {12u, 13u, 14u, 53u, 54u, 97u, 149u, 150u}) spec.images.push_back(image(n, 16, 8, 10));
    spec.images[2].words.assign(spec.images[2].words.size(), 0);  // letter 14 has no texel set
    texture_file_records(texture_file_build(spec), "", true);
    ASSERT_EQ(texture_pictures.size(), 4u);
    for (u32 glyph : {u32('A'), u32('9'), u32('-'), 0xCCu}) {
        const TexturePicture* r = record_of(glyph);
        ASSERT_NE(r, nullptr) << glyph;
        EXPECT_TRUE(r->path.empty());
        EXPECT_EQ(r->width_words, 2);
        EXPECT_EQ(r->height, 10);
        EXPECT_EQ(r->width_texels, 8);
        EXPECT_EQ(r->is_8bit, 0);
    }
    EXPECT_EQ(record_of('B'), nullptr);
    // The same file as an ordinary texture file keeps nothing without pictures.
    texture_records_clear();
    texture_file_records(texture_file_build(spec), "", false);
    EXPECT_TRUE(texture_pictures.empty());
}

TEST_F(TextureRecords, RecordHoldsItsTexelsAndSizes) {
    TexFileSpec spec;
    spec.lead = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // ignored
    spec.images = {image(13, 256, 9, 3), image(14, 16, 5, 4)};
    texture_file_records(texture_file_build(spec), "", true);
    ASSERT_EQ(texture_pictures.size(), 2u);
    const TexturePicture& a = texture_pictures[0];
    EXPECT_EQ(a.width_words, 5);  // 9 texels of 8 bits take 10 bytes
    EXPECT_EQ(a.height, 3);
    EXPECT_EQ(a.is_8bit, 1);
    EXPECT_EQ(a.words, spec.images[0].words);
    const TexturePicture& b = texture_pictures[1];
    EXPECT_EQ(b.width_words, 2);  // 5 texels of 4 bits: (5 + 3) / 2 = 4 bytes
    EXPECT_EQ(b.words, spec.images[1].words);
    EXPECT_EQ(max_width_words, 5);
    EXPECT_EQ(max_height, 4);
    EXPECT_TRUE(a.level0.empty());
    EXPECT_EQ(a.load_started, 0);
}

TEST_F(TextureRecords, PaletteIdInBothSectionsResolvesTo256Colours) {
    TexFileSpec spec;
    std::vector<u16> c16(16, 0x1111), other16(16, 0x2222), c256(256);
    for (u32 i = 0; i < 256; i++) c256[i] = u16(0x4000 + i);
    spec.pal16 = {{5, c16}, {6, other16}};
    spec.pal256 = {{5, c256}};
    spec.images = {image(13, 256, 8, 4, 5), image(14, 16, 8, 4, 5), image(15, 16, 8, 4, 6), image(16, 16, 8, 4, 7)};
    texture_file_records(texture_file_build(spec), "", true);
    ASSERT_EQ(texture_pictures.size(), 4u);
    EXPECT_EQ(texture_pictures[0].palette, c256);
    EXPECT_TRUE(texture_pictures[1].palette.empty());
    EXPECT_EQ(texture_pictures[2].palette, other16);
    EXPECT_TRUE(texture_pictures[3].palette.empty());  // id 7 is in no section
}

TEST_F(TextureRecords, PaletteTieGoesToTheSmallerSection) {
    // The 256-colour entry's last colours also read as a section of no
    // 256-colour palettes after one 16-colour entry with the same id: both
    // resolve the one image, and the smaller count of 256-colour palettes wins,
    // whose 16 colours do not fit the 8-bit image.
    TexFileSpec spec;
    std::vector<u16> c256(256, 0x7777);
    c256[254] = c256[255] = 0;       // a count of 0 at T - 4
    c256[234] = 1, c256[235] = 0;     // a count of 1 at T - 44
    c256[236] = 9, c256[237] = 0;     // its entry's id, 9
    spec.pal256 = {{9, c256}};
    spec.images = {image(13, 256, 8, 4, 9)};
    texture_file_records(texture_file_build(spec), "", true);
    ASSERT_EQ(texture_pictures.size(), 1u);
    EXPECT_TRUE(texture_pictures[0].palette.empty());

    // Without the false section the image gets its 256 colours.
    texture_records_clear();
    c256[234] = 2;
    spec.pal256 = {{9, c256}};
    texture_file_records(texture_file_build(spec), "", true);
    ASSERT_EQ(texture_pictures.size(), 1u);
    EXPECT_EQ(texture_pictures[0].palette, c256);
}

TEST_F(TextureRecords, PicturePathsHaveThreeDigitsAtLeast) {
    const fs::path dir = fs::path(test_temp_dir("texture_records_paths")) / "Level1";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* name : {"007.png", "8.png", "1234.png"}) std::ofstream(dir / name) << "x";
    TexFileSpec spec;
    spec.images = {image(7, 16, 8, 4), image(8, 16, 8, 4), image(1234, 16, 8, 4), image(9, 16, 8, 4)};
    texture_file_records(texture_file_build(spec), dir.string(), false);
    ASSERT_EQ(texture_pictures.size(), 2u);
    EXPECT_EQ(texture_pictures[0].path, dir.string() + "/007.png");
    EXPECT_EQ(texture_pictures[1].path, dir.string() + "/1234.png");
}

TEST_F(TextureRecords, AnchorsRowsFirstThenColumns) {
    TexFileSpec spec;
    TexImageSpec small = image(13, 16, 2, 2);  // one word wide, two rows: no anchor
    TexImageSpec column = image(14, 16, 4, 4);  // one word wide, four rows
    column.words = {0, 0, 0x1234, 0};
    TexImageSpec rows = image(15, 256, 16, 4);  // eight words wide, rows 0 and 1 zero
    rows.words.assign(32, 0);
    rows.words[2 * 8 + 7] = 0xBEEF;
    rows.words[3 * 8 + 0] = 0x0101;
    TexImageSpec zero = image(16, 256, 16, 4);
    zero.words.assign(32, 0);
    spec.images = {small, column, rows, zero};
    texture_file_records(texture_file_build(spec), "", true);
    ASSERT_EQ(texture_pictures.size(), 2u);

    const TexturePicture& c = texture_pictures[0];
    EXPECT_EQ(c.glyph, u32('B'));
    EXPECT_EQ(c.anchor_x, 0);
    EXPECT_EQ(c.anchor_y, 0);
    const u64 ckey = anchor_key(0, 0, 0x1234, 0);
    ASSERT_EQ(column_anchors.count(ckey), 1u);
    EXPECT_EQ(column_anchors.find(ckey)->second, 0u);
    EXPECT_TRUE(anchor_filter_test(ckey));

    const TexturePicture& r = texture_pictures[1];
    EXPECT_EQ(r.glyph, u32('C'));
    EXPECT_EQ(r.anchor_x, 4);  // the leftmost run of the first row that has one
    EXPECT_EQ(r.anchor_y, 2);
    const u64 rkey = anchor_key(0, 0, 0, 0xBEEF);
    ASSERT_EQ(row_anchors.count(rkey), 1u);
    EXPECT_EQ(row_anchors.find(rkey)->second, 1u);
    EXPECT_TRUE(anchor_filter_test(rkey));
    EXPECT_EQ(row_anchors.size(), 1u);
    EXPECT_EQ(column_anchors.size(), 1u);
    EXPECT_EQ(max_width_words, 8);  // the dropped records count for nothing
    EXPECT_EQ(max_height, 4);
}

TEST_F(TextureRecords, FilesWithoutASoundTableAddNothing) {
    TexFileSpec spec;
    spec.pal16 = {{1, std::vector<u16>(16, 3)}};
    spec.images = {image(13, 16, 8, 4, 1), image(14, 256, 20, 7, 1)};
    const std::vector<u8> whole = texture_file_build(spec);
    for (size_t n = 0; n < whole.size(); n++) {
        texture_file_records(std::vector<u8>(whole.begin(), whole.begin() + long(n)), "", true);
        ASSERT_TRUE(texture_pictures.empty()) << "cut at " << n;
    }
    texture_file_records(whole, "", true);
    EXPECT_EQ(texture_pictures.size(), 2u);

    // A table at offset 0 is not taken.
    texture_records_clear();
    const std::vector<u8> at0 = {1, 0, 0, 0, 8, 0, 0, 0,                                      // table
                                 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 13, 0, 0, 0, 4, 0, 4, 0,  // header
                                 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
    texture_file_records(at0, "", true);
    EXPECT_TRUE(texture_pictures.empty());

    // Headers out of bounds: each field in turn.
    const struct {
        size_t at;
        u8 value;
    } bad[] = {{0, 2}, {4, 17}, {16, 0}, {17, 4}, {18, 0}, {19, 2}};
    const u32 first = texture_file_table_offset(spec) + 4 + 4 * 2;
    for (const auto& b : bad) {
        texture_records_clear();
        std::vector<u8> f = whole;
        f[first + b.at] = b.value;
        if (b.at == 17) f[first + 16] = 1;  // width 1025
        if (b.at == 19) f[first + 18] = 1;  // height 513
        texture_file_records(f, "", true);
        EXPECT_TRUE(texture_pictures.empty()) << b.at;
    }
}

TEST_F(TextureRecords, TextureFileReadStaysInsideTheArchive) {
    std::vector<u8> wad(300);
    for (size_t i = 0; i < wad.size(); i++) wad[i] = u8(i);
    const ArchiveDirectory dir = {{"a.psx", {290, 10}},
                                  {"b.psx", {290, 11}},
                                  {"c.psx", {0xFFFFFF00u, 0x200}},
                                  {"d.psx", {300, 0}},
                                  {"e", {0, 4}}};
    std::vector<u8> out = {7};
    ASSERT_TRUE(texture_file_read(dir, wad, "a", out));
    EXPECT_EQ(out, std::vector<u8>(wad.begin() + 290, wad.end()));
    for (const char* name : {"b", "c", "e", "a.psx"}) {
        out = {7};
        EXPECT_FALSE(texture_file_read(dir, wad, name, out)) << name;
        EXPECT_EQ(out, std::vector<u8>{7});
    }
    EXPECT_TRUE(texture_file_read(dir, wad, "d", out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
