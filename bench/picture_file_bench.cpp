// A 1024 x 1024 replacement picture: a PNG of a colour gradient with fine
// detail, decoded from its file to 32-bit pixels.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "replacements/picture_file.h"
#include "replacements/png_io.h"
#include "tests/support/machine.h"

namespace {

std::string picture_1024() {
    const std::string path = test_temp_dir("picture_bench") + "/1024.png";
    std::vector<u8> rgb(1024 * 1024 * 3);
    for (u32 y = 0; y < 1024; y++)
        for (u32 x = 0; x < 1024; x++) {
            u8* p = &rgb[(y * 1024 + x) * 3];
            p[0] = u8(x / 4), p[1] = u8(y / 4), p[2] = u8((x * y) >> 6 ^ (x + y));
        }
    png_write_rgb(path, 1024, 1024, rgb.data());
    return path;
}

void BM_PictureDecodePng1024(benchmark::State& state) {
    const std::string path = picture_1024();
    std::vector<u32> pixels;
    s32 w = 0, h = 0;
    for (auto _ : state) {
        if (!decode_picture_file(path, pixels, w, h)) state.SkipWithError("the picture did not decode");
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK(BM_PictureDecodePng1024)->Unit(benchmark::kMillisecond);

}  // namespace
