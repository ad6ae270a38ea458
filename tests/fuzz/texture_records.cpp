// Texture files read for texture replacement. Input: a flag byte (bit 0: the
// font file), then the file. Whatever the file holds, every record kept has
// whole texels of its size, an anchor inside it that is a non-zero run of its
// words listed under its own index and set in the filter, a palette of its
// colour count or none, and the largest sizes cover it.
#include "replacements/texture_records.h"
#include "tests/fuzz/support/harness.h"
#include "tests/support/texture_file.h"

namespace {

bool listed(const std::unordered_multimap<u64, u32>& map, u64 key, u32 index) {
    auto [from, to] = map.equal_range(key);
    for (auto it = from; it != to; ++it)
        if (it->second == index) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzReader in{data, size};
    const bool is_font = in.byte() & 1;
    const std::vector<u8> file = in.rest();
    texture_records_clear();
    texture_file_records(file, "", is_font);
    FUZZ_CHECK(row_anchors.size() + column_anchors.size() == texture_pictures.size(), "%zu anchors for %zu records",
               row_anchors.size() + column_anchors.size(), texture_pictures.size());
    for (u32 i = 0; i < texture_pictures.size(); i++) {
        const TexturePicture& r = texture_pictures[i];
        FUZZ_CHECK(r.width_words >= 1 && r.width_words <= 512 && r.height >= 1 && r.height <= 512, "size %d x %d",
                   r.width_words, r.height);
        FUZZ_CHECK(r.words.size() == size_t(r.width_words) * size_t(r.height), "%zu words", r.words.size());
        FUZZ_CHECK(r.width_words <= max_width_words && r.height <= max_height, "largest sizes");
        FUZZ_CHECK(is_font && r.glyph != 0 && r.path.empty(), "a record without a picture must be a font letter");
        FUZZ_CHECK(r.palette.empty() || r.palette.size() == (r.is_8bit ? 256u : 16u), "palette of %zu",
                   r.palette.size());
        // The first non-zero run of a row, else of a column, is the anchor.
        auto at = [&](s32 x, s32 y) { return r.words[size_t(y) * size_t(r.width_words) + size_t(x)]; };
        s32 ax = -1, ay = -1;
        u64 key = 0;
        bool row = true;
        for (s32 y = 0; y < r.height && !key; y++)
            for (s32 x = 0; x + 4 <= r.width_words && !key; x++)
                if ((key = anchor_key(at(x, y), at(x + 1, y), at(x + 2, y), at(x + 3, y)))) ax = x, ay = y;
        for (s32 x = 0; x < r.width_words && !key; x++)
            for (s32 y = 0; y + 4 <= r.height && !key; y++)
                if ((key = anchor_key(at(x, y), at(x, y + 1), at(x, y + 2), at(x, y + 3)))) ax = x, ay = y, row = false;
        FUZZ_CHECK(key != 0, "record %u has no anchor", i);
        FUZZ_CHECK(r.anchor_x == ax && r.anchor_y == ay, "anchor at (%d, %d), the first run at (%d, %d)", r.anchor_x,
                   r.anchor_y, ax, ay);
        FUZZ_CHECK(listed(row ? row_anchors : column_anchors, key, i), "anchor not listed");
        FUZZ_CHECK(anchor_filter_test(key), "anchor not in the filter");
    }
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    std::vector<FuzzSeed> seeds;
    auto add = [&](const char* name, bool font, const TexFileSpec& spec) {
        FuzzSeed s{name, {u8(font)}};
        const std::vector<u8> file = texture_file_build(spec);
        s.bytes.insert(s.bytes.end(), file.begin(), file.end());
        seeds.push_back(s);
    };
    auto image = [](u32 number, u32 colours, u16 w, u16 h, u32 palette) {
        TexImageSpec im;
        im.number = number, im.colours = colours, im.width = w, im.height = h, im.palette_id = palette;
        im.words = texture_words(texture_row_words(colours, w) * h, number);
        return im;
    };
    TexFileSpec letters;
    letters.pal16 = {{1, std::vector<u16>(16, 0x7fff)}};
    for (u32 n : {13u, 14u, 53u, 97u, 100u, 149u, 150u}) letters.images.push_back(image(n, 16, 8, 12, 1));
    add("font_letters", true, letters);
    TexFileSpec palettes;
    palettes.lead = {0xAA, 0xBB, 0xCC, 0xDD};
    palettes.pal16 = {{5, std::vector<u16>(16, 0x1234)}, {6, std::vector<u16>(16, 0x4321)}};
    palettes.pal256 = {{5, std::vector<u16>(256, 0x2222)}};
    palettes.images = {image(13, 256, 9, 3, 5), image(14, 16, 4, 6, 6), image(15, 16, 2, 2, 7)};
    add("palettes_both_sections", true, palettes);
    TexFileSpec zero_rows;
    zero_rows.images = {image(20, 256, 16, 5, 0)};
    for (size_t i = 0; i < 16; i++) zero_rows.images[0].words[i] = 0;
    add("zero_rows_not_font", false, zero_rows);
    add("zero_rows_font", true, zero_rows);
    return seeds;
}
