// The sequencer's events through seq_event_dispatch: a note on with all 24
// voices sounding (every note steals one: tones looked up, a voice chosen by
// priority, level and age, prepared, volume and pitch staged), a note off
// that finds all 24 voices holding its note, and a channel volume change that
// re-levels 24 voices of its program. console_ratio is how many
// times faster than the console the charged cycles run.
#include <benchmark/benchmark.h>

#include "bench/pacing_off.h"
#include "tests/game/sound/seq_machine.h"

namespace {

using namespace seq_test;

void counters(benchmark::State& state, u64 charged) {
    state.counters["cycles"] = benchmark::Counter(double(charged), benchmark::Counter::kAvgIterations);
    state.counters["console_ratio"] = benchmark::Counter(double(charged) / 33868800.0, benchmark::Counter::kIsRate);
}

void events(CpuContext* ctx) {
    if (ctx->cycles >= ctx->deadline) check_events(ctx);
}

void BM_SeqNoteOnStealing(benchmark::State& state) {
    Sequencer m;
    PacingOff pacing_off;
    m.all_busy(0);
    stream({0x90, 60, 100, 0x00});
    u64 cycles = m.ctx->cycles;
    for (auto _ : state) {
        ram_write32(record0 + rec::read, stream_at);
        m.dispatch();
        events(m.ctx);
    }
    counters(state, m.ctx->cycles - cycles);
}
BENCHMARK(BM_SeqNoteOnStealing);

// All 24 voices holding key 60 of program 0 for handle 0.
void all_holding() {
    for (u32 v = 0; v < 24; v++) {
        ram_write8(record_at(v) + sq::voice::state, 1);
        ram_write16(record_at(v) + sq::voice::owner, 0);
        ram_write16(record_at(v) + sq::voice::bank, 0);
        ram_write16(record_at(v) + sq::voice::program, 0);
        ram_write16(record_at(v) + sq::voice::key, 60);
        ram_write16(record_at(v) + sq::voice::sample, 1);
        ram_write16(record_at(v) + sq::voice::velocity, 100);
    }
}

void BM_SeqNoteOff24Voices(benchmark::State& state) {
    Sequencer m;
    PacingOff pacing_off;
    all_holding();
    stream({0x90, 60, 0, 0x00});
    u64 cycles = m.ctx->cycles;
    for (auto _ : state) {
        ram_write32(record0 + rec::read, stream_at);
        m.dispatch();
        events(m.ctx);
    }
    counters(state, m.ctx->cycles - cycles);
}
BENCHMARK(BM_SeqNoteOff24Voices);

void BM_SeqChannelVolume24Voices(benchmark::State& state) {
    Sequencer m;
    PacingOff pacing_off;
    all_holding();
    stream({0xB0, 7, 90, 0x00});
    u64 cycles = m.ctx->cycles;
    for (auto _ : state) {
        ram_write32(record0 + rec::read, stream_at);
        m.dispatch();
        events(m.ctx);
    }
    counters(state, m.ctx->cycles - cycles);
}
BENCHMARK(BM_SeqChannelVolume24Voices);

}  // namespace
