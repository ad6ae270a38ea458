// The sound chip library loading a bank as the game's loader does: a bank of
// 128 KB of samples opened, transferred by DMA and waited for until channel
// 4's completion delivers the transfer event, then closed again. console_ratio
// is how many times faster than the console the charged cycles run (the
// console's 33,868,800 cycles a second); arg 0 calls the routines by MIPS
// address, arg 1 their natives directly.
#include <benchmark/benchmark.h>

#include "bench/pacing_off.h"
#include "game/spu_lib1/spu_bank.h"
#include "game/spu_lib1/spu_ram_alloc.h"
#include "tests/game/spu_lib1/spu_lib_machine.h"

namespace {

using namespace spu_test;

constexpr u32 image = 0x80140000;
constexpr u32 samples = 16;
constexpr u32 sample_units = 1024;  // 8 KB each, in 8-byte units
constexpr u32 data = image + 2592 + 512;

void bank_lay_out() {
    for (u32 a = image; a < image + 0x1000; a += 4) ram_write32(a, 0);
    ram_write32(image, 0x56414270);
    ram_write32(image + 4, 5);
    ram_write16(image + 18, 1);
    ram_write8(image + 22, samples - 1);
    ram_write8(image + 32, 1);
    u32 sizes = image + 32 + 16 * 128 + 512;
    for (u32 i = 0; i < samples; i++) ram_write16(sizes + 2 * i, sample_units);
    for (u32 i = 0; i < samples * sample_units * 8; i += 4) ram_write32(data + i, i * 2654435761u);
}

u32 call(CpuContext* ctx, bool native, u32 addr, NativeFn fn, u32 a0, u32 a1 = 0) {
    if (!native) return run(ctx, addr, a0, a1);
    ctx->r[4] = a0;
    ctx->r[5] = a1;
    ctx->r[31] = test_return;
    fn(ctx);
    return ctx->r[2];
}

void BM_SpuBankLoad(benchmark::State& state) {
    bool native = state.range(0) != 0;
    CpuContext* ctx = started();
    PacingOff pacing_off;
    run(ctx, spu_ram_table_init_addr, seq_ram_table_limit, seq_ram_table);
    bank_lay_out();
    u64 cycles = ctx->cycles;
    for (auto _ : state) {
        u32 slot = call(ctx, native, spu_bank_open_addr, spu_bank_open, image, 0xFFFF);
        call(ctx, native, spu_bank_transfer_addr, spu_bank_transfer, data, slot);
        if (call(ctx, native, spu_bank_transfer_wait_addr, spu_bank_transfer_wait, 1) != 1) state.SkipWithError("no end");
        call(ctx, native, spu_bank_close_addr, spu_bank_close, slot);
    }
    double charged = double(ctx->cycles - cycles);
    state.counters["cycles"] = benchmark::Counter(charged, benchmark::Counter::kAvgIterations);
    state.counters["console_ratio"] = benchmark::Counter(charged / 33868800.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpuBankLoad)->Arg(0)->Arg(1)->ArgName("native")->Unit(benchmark::kMicrosecond);

}  // namespace
