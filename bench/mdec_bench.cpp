// MDEC decoding speed on a real 320 x 240 movie picture (300 macroblocks), in
// 15-bit and 24-bit mode, through the DMA entry points as the movie player
// drives them. items_per_second is macroblocks per second; movie_needs is what
// a full-screen movie at 30 frames a second asks for.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "devices/mdec.h"
#include "devices/mdec_state.h"

namespace {

constexpr double macroblocks_per_frame = 300;
constexpr double movie_frames_per_second = 30;

std::vector<u32> file_words(const std::string& name) {
    std::ifstream f(std::string(CORVANIX_REFDATA_DIR) + "/mdec/" + name, std::ios::binary);
    std::vector<u8> b{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    std::vector<u32> w(b.size() / 4);
    for (size_t i = 0; i < w.size(); i++)
        w[i] = u32(b[4 * i]) | u32(b[4 * i + 1]) << 8 | u32(b[4 * i + 2]) << 16 | u32(b[4 * i + 3]) << 24;
    return w;
}

void load_tables() {
    mdec = MdecState{};
    mdec_write(1, 0x60000000);
    mdec_dma_write(0x40000001);
    for (u32 w : file_words("quant.bin")) mdec_dma_write(w);
    mdec_dma_write(0x60000000);
    for (u32 w : file_words("idct.bin")) mdec_dma_write(w);
}

void BM_MdecFrame(benchmark::State& state) {
    const u32 depth = u32(state.range(0));
    const std::vector<u32> stream = file_words("frame_sunset.mdec");
    if (stream.empty()) {
        state.SkipWithError("frame_sunset.mdec not found");
        return;
    }
    load_tables();
    std::vector<u32> sink(300 * 192);
    const u32 command = (1u << 29) | (depth << 27) | u32(stream.size());
    for (auto _ : state) {
        mdec_dma_write(command);
        for (u32 w : stream) mdec_dma_write(w);
        size_t n = 0;
        while (mdec_output_ready()) sink[n++ % sink.size()] = mdec_read_output();
        benchmark::DoNotOptimize(sink.data());
    }
    state.SetItemsProcessed(state.iterations() * s64(macroblocks_per_frame));
    state.counters["movie_needs"] = macroblocks_per_frame * movie_frames_per_second;
}
BENCHMARK(BM_MdecFrame)->Arg(3)->ArgName("15bit");
BENCHMARK(BM_MdecFrame)->Arg(2)->ArgName("24bit");

}  // namespace
