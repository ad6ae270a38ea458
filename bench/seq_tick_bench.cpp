// The sequencer tick with one sequence playing on all 24 voices: the voice
// update sends the changes of the previous tick to the SPU, then the record
// advances one step (16 sequence ticks) and plays that step's events: a note
// off and a note on every call, and every 32 calls the pass restarts with a
// chord of 24 notes, each stealing a voice. frame_share is the time a tick
// takes as a share of a 16.7 ms frame; console_ratio is how many times
// faster than the console the charged cycles run.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/pacing_off.h"
#include "game/sound/seq_open.h"
#include "game/sound/seq_playback.h"
#include "game/sound/seq_tick.h"
#include "tests/game/sound/seq_machine.h"

namespace {

using namespace seq_test;

constexpr u32 data_at = 0x801f2000;

void BM_SeqTick24Voices(benchmark::State& state) {
    Sequencer m;
    PacingOff pacing_off;
    ram_write32(sq::open_mask, 0xFFFFFFFE);
    ram_write32(sq::tick_rate, 60);
    ram_write32(sq::busy, 0);
    std::vector<u8> d = {0x70, 'Q', 'S', 'E', 'Q', 0, 0, 1, 0x01, 0xE0, 0x07, 0xA1, 0x20, 4, 4, 0x00};
    for (u32 k = 0; k < 24; k++) d.insert(d.end(), {0x90, u8(40 + k), 100, u8(k == 23 ? 16 : 0)});
    for (u32 i = 0; i < 31; i++) d.insert(d.end(), {u8(40 + i % 24), 0, 0, u8(40 + i % 24), 90, 16});
    d.insert(d.end(), {0xFF, 0x2F});
    for (size_t i = 0; i < d.size(); i++) ram_write8(data_at + u32(i), d[i]);
    if (run(m.ctx, seq_open_addr, data_at, 0) != 0) state.SkipWithError("the sequence was refused");
    run(m.ctx, seq_play_addr, 0, 1, 0);
    for (int i = 0; i < 40; i++) run(m.ctx, seq_tick_addr);  // all 24 voices sounding
    u64 cycles = m.ctx->cycles;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        run(m.ctx, seq_tick_addr);
        if (m.ctx->cycles >= m.ctx->deadline) check_events(m.ctx);
    }
    double ns = double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    state.counters["cycles"] = benchmark::Counter(double(m.ctx->cycles - cycles), benchmark::Counter::kAvgIterations);
    state.counters["console_ratio"] =
        benchmark::Counter(double(m.ctx->cycles - cycles) / 33868800.0, benchmark::Counter::kIsRate);
    state.counters["frame_share"] = ns / double(state.iterations()) / 16683333.0;
}
BENCHMARK(BM_SeqTick24Voices);

}  // namespace
