// The sound chip library's per-frame routines as the sequencer's tick runs
// them: the voice attributes with every field for all 24 voices, the
// allocation of a voice while all 24 are busy, and a tick's key off and key on. console_ratio is
// how many times faster than the console the charged cycles run (the
// console's 33,868,800 cycles a second); arg 0 calls the routines by MIPS
// address, arg 1 their natives directly.
#include <benchmark/benchmark.h>

#include "bench/pacing_off.h"
#include "game/spu_lib1/spu_key.h"
#include "game/spu_lib1/spu_voice_alloc.h"
#include "tests/game/spu_lib2/attr_machine.h"

namespace {

using namespace spu_test;

u32 call(CpuContext* ctx, bool native, u32 addr, NativeFn fn, u32 a0, u32 a1 = 0) {
    if (!native) return run(ctx, addr, a0, a1);
    ctx->r[4] = a0;
    ctx->r[5] = a1;
    ctx->r[31] = test_return;
    fn(ctx);
    return ctx->r[2];
}

// The caller's loop edge: the machine's events run as in a frame, whose
// vertical blank hands the SPU's samples on.
void events(CpuContext* ctx) {
    if (ctx->cycles >= ctx->deadline) check_events(ctx);
}

void counters(benchmark::State& state, u64 charged) {
    state.counters["cycles"] = benchmark::Counter(double(charged), benchmark::Counter::kAvgIterations);
    state.counters["console_ratio"] = benchmark::Counter(double(charged) / 33868800.0, benchmark::Counter::kIsRate);
}

void BM_SpuVoiceAttrSetAllVoices(benchmark::State& state) {
    bool native = state.range(0) != 0;
    CpuContext* ctx = attr_machine();
    PacingOff pacing_off;
    u32 r = attr_record;
    for (u32 i = 0; i < 64; i += 4) ram_write32(r + i, 0);
    ram_write32(r + voice_attr::voice_mask, 0xFFFFFF);
    ram_write16(r + voice_attr::volume_l, 0x40);
    ram_write16(r + voice_attr::volume_r, 0x3000);
    ram_write16(r + voice_attr::volume_mode_l, 3);
    ram_write16(r + voice_attr::note, 0x4310);
    ram_write16(r + voice_attr::sample_note, 0x3C00);
    ram_write32(r + voice_attr::start_addr, 0x2000);
    ram_write32(r + voice_attr::repeat_addr, 0x2400);
    ram_write16(r + voice_attr::attack_rate, 0x30);
    u64 cycles = ctx->cycles;
    for (auto _ : state) {
        call(ctx, native, spu_voice_attr_set_addr, spu_voice_attr_set, r);
        events(ctx);
    }
    counters(state, ctx->cycles - cycles);
}
BENCHMARK(BM_SpuVoiceAttrSetAllVoices)->Arg(0)->Arg(1)->ArgName("native");

void BM_SpuVoicesAllocAllBusy(benchmark::State& state) {
    bool native = state.range(0) != 0;
    CpuContext* ctx = started();
    PacingOff pacing_off;
    ram_write8(seq_voice_count, 24);
    for (u32 v = 0; v < 24; v++) {
        u32 slot = seq_voice_slots + voice_slot::bytes * v;
        ram_write8(slot + voice_slot::state, 1);
        ram_write16(slot + voice_slot::env_level, u16(100 + 37 * v % 50));
        ram_write16(slot + voice_slot::priority, 0);
    }
    u64 cycles = ctx->cycles;
    for (auto _ : state) {
        if (call(ctx, native, spu_voices_alloc_addr, spu_voices_alloc, 1, 0) == 0xFFFFFFFF)
            state.SkipWithError("no voice");
        events(ctx);
    }
    counters(state, ctx->cycles - cycles);
}
BENCHMARK(BM_SpuVoicesAllocAllBusy)->Arg(0)->Arg(1)->ArgName("native");

// A tick's two calls: the voice keyed on by the previous tick keyed off, the
// next one keyed on (arg 2: with no voices, the routine and its four register
// writes alone); an iteration is the pair.
void BM_SpuKeyOnOff(benchmark::State& state) {
    bool native = state.range(0) != 0;
    u32 mask = state.range(1) != 0 ? 0xFFFFFF : 0;
    CpuContext* ctx = started();
    PacingOff pacing_off;
    u64 cycles = ctx->cycles;
    u32 voices = 1;
    for (auto _ : state) {
        call(ctx, native, spu_key_on_off_addr, spu_key_on_off, 0, voices & mask);
        voices = (voices << 1 | voices >> 23) & 0xFFFFFF;
        call(ctx, native, spu_key_on_off_addr, spu_key_on_off, 1, voices & mask);
        events(ctx);
    }
    counters(state, ctx->cycles - cycles);
}
BENCHMARK(BM_SpuKeyOnOff)->ArgsProduct({{0, 1}, {1, 0}})->ArgNames({"native", "voices"});

}  // namespace
