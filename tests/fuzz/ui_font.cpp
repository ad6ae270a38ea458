// The UI font file (assets/font.ttf or a system font): the input is the whole
// file. Whatever it holds, the text measures finite and not negative, bytes
// outside 32 to 126 neither draw nor measure, and a line measures as the sum of
// its characters (there is no kerning).
#include <SDL.h>

#include <cmath>
#include <cstring>
#include <string>

#include "frontend/ui/ui_text.h"
#include "frontend/ui/ui_textures.h"
#include "tests/fuzz/support/harness.h"

namespace {

void put16(std::vector<u8>& b, size_t at, u32 v) {
    b[at] = u8(v >> 8);
    b[at + 1] = u8(v);
}
void put32(std::vector<u8>& b, size_t at, u32 v) {
    put16(b, at, v >> 16);
    put16(b, at + 2, v & 0xFFFF);
}

// A TrueType font of two glyphs: an empty one and a square that every
// character from 33 to 126 shows.
std::vector<u8> tiny_font() {
    struct Table {
        const char* tag;
        std::vector<u8> data;
    };
    std::vector<u8> head(54), hhea(36), maxp(6), hmtx(8), cmap(12 + 10 + 95 * 2), glyf(12 + 2 + 2 + 4 + 8 + 8), loca(6);
    put32(head, 0, 0x00010000);
    put32(head, 12, 0x5F0F3CF5);
    put16(head, 18, 1000);  // units per em
    put16(head, 50, 0);     // short offsets in loca
    put32(hhea, 0, 0x00010000);
    put16(hhea, 4, 800);
    put16(hhea, 6, u16(-200));
    put16(hhea, 34, 2);  // metrics
    put32(maxp, 0, 0x00005000);
    put16(maxp, 4, 2);
    put16(hmtx, 0, 500);
    put16(hmtx, 4, 600);
    put16(hmtx, 6, 50);
    put16(cmap, 2, 1);  // one encoding: Windows Unicode, format 6 at 12
    put16(cmap, 4, 3);
    put16(cmap, 6, 1);
    put32(cmap, 8, 12);
    put16(cmap, 12, 6);
    put16(cmap, 14, u16(10 + 95 * 2));
    put16(cmap, 18, 32);
    put16(cmap, 20, 95);
    for (int c = 33; c <= 126; c++) put16(cmap, size_t(22 + (c - 32) * 2), 1);
    // The square: one contour of four on-curve points with word deltas.
    put16(glyf, 0, 1);
    put16(glyf, 2, 50), put16(glyf, 4, 0), put16(glyf, 6, 550), put16(glyf, 8, 700);
    put16(glyf, 10, 3);  // last point of the contour
    put16(glyf, 12, 0);  // no instructions
    for (size_t i = 14; i < 18; i++) glyf[i] = 1;
    const s16 dx[4] = {50, 500, 0, -500}, dy[4] = {0, 0, 700, 0};
    for (int i = 0; i < 4; i++) put16(glyf, size_t(18 + i * 2), u16(dx[i])), put16(glyf, size_t(26 + i * 2), u16(dy[i]));
    glyf.resize(36);
    put16(loca, 0, 0), put16(loca, 2, 0), put16(loca, 4, u16(glyf.size() / 2));
    const Table tables[] = {{"cmap", cmap}, {"glyf", glyf}, {"head", head}, {"hhea", hhea},
                            {"hmtx", hmtx}, {"loca", loca}, {"maxp", maxp}};
    const size_t count = std::size(tables);
    std::vector<u8> font(12 + count * 16);
    put32(font, 0, 0x00010000);
    put16(font, 4, u32(count));
    for (size_t i = 0; i < count; i++) {
        const size_t record = 12 + i * 16;
        std::memcpy(&font[record], tables[i].tag, 4);
        put32(font, record + 8, u32(font.size()));
        put32(font, record + 12, u32(tables[i].data.size()));
        font.insert(font.end(), tables[i].data.begin(), tables[i].data.end());
        while (font.size() % 4) font.push_back(0);
    }
    return font;
}

const std::string& font_path() {
    static const std::string path = fuzz_temp_dir() + "/font.ttf";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_write_file(font_path(), data, size);
    ui_font_search_reset({font_path()});
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    FUZZ_CHECK(surface && renderer, "no software renderer");
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    for (float size : {6.0f, 23.0f}) {
        const float whole = ui_text_width(renderer, "Ag{~", size);
        FUZZ_CHECK(std::isfinite(whole) && whole >= 0, "width %f at %f", double(whole), double(size));
        FUZZ_CHECK(ui_text_width(renderer, "A\x01g{\xff~", size) == whole, "odd bytes were measured");
        const float parts = ui_text_width(renderer, "Ag", size) + ui_text_width(renderer, "{~", size);
        FUZZ_CHECK(std::fabs(parts - whole) <= 1e-3f * (1 + whole), "%f measured as %f in parts", double(whole),
                   double(parts));
        ui_draw_text(renderer, 2, 2, "Ag\x05{~", size);
    }
    ui_release_textures(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return 0;
}

std::vector<FuzzSeed> fuzz_seeds() {
    const std::vector<u8> font = tiny_font();
    std::vector<FuzzSeed> seeds = {{"tiny", font}};
    seeds.push_back({"cut_in_directory", std::vector<u8>(font.begin(), font.begin() + 40)});
    seeds.push_back({"cut_in_tables", std::vector<u8>(font.begin(), font.end() - 20)});
    std::vector<u8> collection = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 16};
    collection.insert(collection.end(), font.begin(), font.end());
    // A collection's table offsets count from the start of the file.
    for (size_t record = 16 + 12; record < 16 + 12 + 7 * 16; record += 16)
        put32(collection, record + 8, (u32(collection[record + 8]) << 24 | u32(collection[record + 9]) << 16 |
                                       u32(collection[record + 10]) << 8 | collection[record + 11]) + 16);
    seeds.push_back({"collection", collection});
    std::vector<u8> far = collection;
    put32(far, 12, 0x7FFFFFF0);
    seeds.push_back({"collection_far", far});
    seeds.push_back({"empty", {}});
    return seeds;
}
