// Texture replacement's VRAM search and picture making: a whole right-half
// search with 500 known textures in place, a 64 x 64 change among them (by a
// fresh scan and from the memo), a 1024 x 1024 picture file made into the
// levels of a 200 x 200 texture (decode, colour key, resample, two levels)
// and one letter drawn from the game font.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "replacements/game_font.h"
#include "replacements/png_io.h"
#include "replacements/texture_loader.h"
#include "replacements/texture_picture_load.h"
#include "replacements/texture_records.h"
#include "replacements/texture_search.h"
#include "runtime/settings.h"
#include "tests/support/machine.h"
#include "tests/support/texture_file.h"

namespace {

constexpr int known = 500;

// 500 textures of 16 x 16 words with picture files, placed in a grid of the
// right half of a VRAM image.
std::vector<u16> vram_with_textures() {
    texture_loader_reset();
    texture_loader.stop = true;  // nothing is loaded
    texture_records_clear();
    texture_search_clear();
    const std::string dir = test_temp_dir("texture_search_bench");
    TexFileSpec spec;
    for (u32 n = 0; n < known; n++) {
        char name[16];
        std::snprintf(name, sizeof name, "/%03u.png", n);
        std::ofstream(dir + name) << "x";
        TexImageSpec im;
        im.number = n, im.colours = 256, im.width = 32, im.height = 16;
        im.words = texture_words(16 * 16, n);
        spec.images.push_back(im);
    }
    texture_file_records(texture_file_build(spec), dir, false);
    std::vector<u16> vram(1024 * 512, 0);
    for (int i = 0; i < known; i++) {
        const TexturePicture& t = texture_pictures[size_t(i)];
        const int x = 512 + (i % 32) * 16, y = (i / 32) * 16;
        for (int r = 0; r < 16; r++)
            std::copy_n(&t.words[size_t(r) * 16], 16, &vram[size_t(y + r) * 1024 + size_t(x)]);
    }
    return vram;
}

void BM_TextureSearchFullRightHalf(benchmark::State& state) {
    const std::vector<u16> vram = vram_with_textures();
    for (auto _ : state) {
        texture_search(vram.data(), {512, 0, 1024, 512});
        benchmark::DoNotOptimize(placements.data());
    }
    if (placements.size() != known) state.SkipWithError("not every texture was found");
}
BENCHMARK(BM_TextureSearchFullRightHalf)->Unit(benchmark::kMillisecond);

void BM_TextureSearchChange64(benchmark::State& state) {
    const bool memo = state.range(0);
    const std::vector<u16> vram = vram_with_textures();
    texture_search(vram.data(), {512, 0, 1024, 512});
    for (auto _ : state) {
        if (!memo) search_memo.clear();
        texture_search(vram.data(), {700, 100, 764, 164});
    }
    if (placements.size() != known) state.SkipWithError("not every texture was found");
}
BENCHMARK(BM_TextureSearchChange64)->Arg(0)->Arg(1)->ArgName("memo")->Unit(benchmark::kMicrosecond);

void BM_TexturePicture1024(benchmark::State& state) {
    const std::string path = test_temp_dir("texture_picture_bench") + "/1024.png";
    std::vector<u8> rgb(1024 * 1024 * 3);
    for (u32 y = 0; y < 1024; y++)
        for (u32 x = 0; x < 1024; x++) {
            u8* p = &rgb[(y * 1024 + x) * 3];
            p[0] = u8(x / 4), p[1] = u8(y / 4), p[2] = u8((x * y) >> 6 ^ (x + y));
        }
    png_write_rgb(path, 1024, 1024, rgb.data());
    TexturePicture picture;
    picture.width_texels = 200, picture.height = 200, picture.width_words = 100;
    picture.path = path;
    for (auto _ : state)
        if (!texture_picture_load(picture)) state.SkipWithError("the picture did not load");
}
BENCHMARK(BM_TexturePicture1024)->Unit(benchmark::kMillisecond);

void BM_FontLetter(benchmark::State& state) {
    game_font_load();
    settings.gamefont = 1;
    TexturePicture letter;
    letter.glyph = 'W', letter.width_texels = 16, letter.height = 16, letter.width_words = 4;
    letter.palette = {0, 0x7FFF};
    letter.words.assign(4 * 16, 0x1111);
    for (auto _ : state)
        if (!texture_picture_load(letter)) state.SkipWithError("the letter was not made");
}
BENCHMARK(BM_FontLetter)->Unit(benchmark::kMicrosecond);

}  // namespace
