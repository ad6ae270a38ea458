// The movie path's game code: one 320 x 240 frame (300 macroblocks) through
// the bitstream decoder, against the 15 frames a second movies play at, and
// one run of the stream ring's sector handler from its memory source.
#include <benchmark/benchmark.h>

#include "game/stream/mdec_bitstream.h"
#include "game/stream/stream_ring.h"
#include "runtime/dispatch.h"
#include "runtime/function_table.h"
#include "runtime/memory.h"
#include "runtime/test_seam.h"
#include "tests/support/machine.h"
#include "tests/support/mdec_bitstream_coder.h"
#include "tests/game/stream/stream_registers.h"

namespace {

constexpr u32 table_at = 0x80180000;
constexpr u32 bits_at = 0x80100000;
constexpr u32 out_at = 0x80140000;

void put(u32 at, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) ram_write8(at + u32(i), bytes[i]);
}

void BM_MovieFrameDecode(benchmark::State& state) {
    CpuContext* ctx = test_machine_reset();
    function_map_build(game_functions.entries, game_functions.header.count);
    mdec_coder::MovieFrame f;
    f.version = 3;
    u32 seed = 1;
    for (u32 b = 0; b < 300 * 6; ++b) {
        mdec_coder::Block blk{(b * 13) & 0xff, {}};
        for (u32 i = 0; i < 10; ++i) {
            seed = seed * 1103515245u + 12345u;
            const u32 r = (seed >> 16) % 8;
            blk.ac.push_back({r < 5 ? 0 : r - 4, (seed & 0x100) ? -1 - s32(r % 2) : 1 + s32(r % 2)});
        }
        f.blocks.push_back(std::move(blk));
    }
    put(table_at, mdec_coder::decode_table());
    put(bits_at, mdec_coder::encode(f));
    ram_write32(mdec_bs::limit_word, 0xffffff);
    for (auto _ : state) {
        ctx->r[4] = bits_at;
        ctx->r[5] = out_at;
        ctx->r[6] = table_at;
        ctx->r[31] = 0x80001000;
        call_mips(ctx, mdec_bs_decode_addr);
        benchmark::DoNotOptimize(ctx->r[2]);
    }
    // Frames decoded in the time of one shown at 15 a second.
    state.counters["x_15fps"] = benchmark::Counter(
        double(state.iterations()) / 15.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MovieFrameDecode)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// One sector taken from the memory source into an empty ring of 16 slots.
void BM_StreamSectorHandler(benchmark::State& state) {
    CpuContext* ctx = test_machine_reset();
    function_map_build(game_functions.entries, game_functions.header.count);
    constexpr u32 ring_at = 0x80140000, source_at = 0x80160000;
    stream_registers_put();
    const u16 head[4] = {0x0160, 1, 0, 2};
    for (u32 i = 0; i < 4; ++i) ram_write16(source_at + 2 * i, head[i]);
    ram_write32(source_at + 8, 1);
    auto run = [&](u32 fn, u32 x0 = 0, u32 x1 = 0) {
        ctx->r[4] = x0;
        ctx->r[5] = x1;
        ctx->r[29] = 0x801fff00;
        ctx->r[31] = 0x80001000;
        call_mips(ctx, fn);
    };
    run(stream_ring_set_addr, ring_at, 16);
    ram_write32(stream::source, source_at);
    for (auto _ : state) {
        // Sector 0 of a two-sector frame, taken again into a freshly emptied ring.
        state.PauseTiming();
        run(stream_ring_reset_addr);
        ram_write32(stream::source_index, 0);
        state.ResumeTiming();
        run(stream_sector_handler_addr);
        benchmark::DoNotOptimize(ram_read32(stream::outcome));
    }
}
BENCHMARK(BM_StreamSectorHandler)->Unit(benchmark::kMicrosecond);

}  // namespace
