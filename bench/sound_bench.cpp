// The game's sound effects and the voice manager's tick: one sound_play of a
// one-tone effect (a voice taken, looked up, pitched and staged), and the
// per-frame seq_voices_tick with all 24 voices staged and keyed on, its time
// also as a per cent of a 60 Hz frame. console_ratio is how many times faster
// than the console the charged cycles run.
#include <benchmark/benchmark.h>

#include "bench/pacing_off.h"
#include "game/sound/seq_voices_tick.h"
#include "game/sound/sound_effects.h"
#include "tests/game/sound/sound_machine.h"

namespace {

using namespace sound_test;

void counters(benchmark::State& state, u64 charged) {
    state.counters["cycles"] = benchmark::Counter(double(charged), benchmark::Counter::kAvgIterations);
    state.counters["console_ratio"] = benchmark::Counter(double(charged) / 33868800.0, benchmark::Counter::kIsRate);
    // Per cent of a 60 Hz frame that one call takes.
    state.counters["frame_percent"] = benchmark::Counter(double(state.iterations()) / 6000.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The sine bank opened into slot 0 straight from RAM, as the loader leaves it.
CpuContext* effects_machine() {
    CpuContext* ctx = sound_machine();
    std::vector<u8> file = bank_file(sine_bank());
    for (size_t i = 0; i < file.size(); i++) ram_write8(heap_base + u32(i), file[i]);
    run(ctx, spu_bank_open_addr, heap_base, 0xFFFFFFFF);
    run(ctx, spu_bank_transfer_addr, heap_base + sq::bank_header::attribute_bytes(1), 0);
    run(ctx, spu_bank_transfer_wait_addr, 1);
    ram_write32(sq::effects_bank_id, 0);
    ram_write32(sq::effect_rows, 0x0001);
    ram_write8(sq::effect_rows + 4, 64);
    return ctx;
}

void events(CpuContext* ctx) {
    if (ctx->cycles >= ctx->deadline) check_events(ctx);
}

void BM_SoundPlay(benchmark::State& state) {
    CpuContext* ctx = effects_machine();
    PacingOff pacing_off;
    u64 cycles = ctx->cycles;
    for (auto _ : state) {
        benchmark::DoNotOptimize(run(ctx, sound_play_addr, 0, 0x2000, 0));
        events(ctx);
    }
    counters(state, ctx->cycles - cycles);
}
BENCHMARK(BM_SoundPlay);

void BM_SeqVoicesTick24Staged(benchmark::State& state) {
    CpuContext* ctx = effects_machine();
    PacingOff pacing_off;
    u32 sine = ram_read16(heap_base + 32 + 12);
    u64 cycles = ctx->cycles;
    for (auto _ : state) {
        for (u32 v = 0; v < 24; v++) {
            u32 s = sq::staging::record(v);
            ram_write16(s + sq::staging::volume_l, 0x1000);
            ram_write16(s + sq::staging::volume_r, 0x1000);
            ram_write16(s + sq::staging::pitch, u16(0x800 + 0x40 * v));
            ram_write16(s + sq::staging::start, u16(sine));
            ram_write16(s + sq::staging::adsr1, 0x00FF);
            ram_write16(s + sq::staging::adsr2, 0x1F00);
            ram_write8(sq::voice_staging_flags + v, 0x3F);
        }
        ram_write32(sq::voice_keyon_mask, 0x00FFFFFF);
        run(ctx, seq_voices_tick_addr);
        events(ctx);
    }
    counters(state, ctx->cycles - cycles);
}
BENCHMARK(BM_SeqVoicesTick24Staged)->Unit(benchmark::kMicrosecond);

}  // namespace
