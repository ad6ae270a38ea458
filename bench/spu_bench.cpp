// The SPU's cost: one emulated second (44,100 output samples) with all 24
// voices playing and the reverb on, caught up line by line and handed over
// frame by frame as the event loop does, per interpolation mode. The
// core_fraction counter is the share of one core that real time takes.
#include <benchmark/benchmark.h>

#include "bench/busy_spu.h"
#include "devices/dma.h"
#include "devices/spu.h"
#include "devices/spu_state.h"
#include "runtime/bus.h"
#include "runtime/events.h"
#include "runtime/memory.h"
#include "runtime/settings.h"
#include "tests/support/machine.h"

namespace {

void BM_SpuEmulatedSecond(benchmark::State& state) {
    CpuContext* ctx = test_machine_reset();
    spu.last_cycles = 0;
    spu.cycle_remainder = 0;
    busy_spu(ctx);
    settings.soundfilter = s32(state.range(0));
    const u64 lines = 33868800 / scanline_cycles;
    u32 active = 0;
    for (auto _ : state) {
        for (u64 line = 1; line <= lines; line++) {
            ctx->cycles += scanline_cycles;
            spu_catch_up();
            if (line % scanlines_per_frame == 0) {
                spu_tick(ctx);
            }
        }
    }
    for (s32 state : spu.voices.env_state) active += state != env_off;
    state.counters["voices"] = active;
    state.counters["core_fraction"] =
        benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    settings.soundfilter = 1;
}
BENCHMARK(BM_SpuEmulatedSecond)->Arg(0)->Arg(1)->Arg(2)->ArgName("soundfilter")->Unit(benchmark::kMillisecond);

// DMA channel 4 writing 128 KB of main RAM into sound RAM in 64-byte blocks,
// as a sound bank's transfer does; the completion is left alone.
void BM_SpuDmaWrite128K(benchmark::State& state) {
    CpuContext* ctx = test_machine_reset();
    for (u32 i = 0; i < 0x20000; i += 4) ram_write32(0x100000 + i, i * 2654435761u);
    bus_write(ctx, 0x1F8010F0, 0x000B0000, 4);
    for (auto _ : state) {
        spu.transfer_address = 0x1010;
        bus_write(ctx, 0x1F8010C0, 0x100000, 4);
        bus_write(ctx, 0x1F8010C4, (0x20000 / 64) << 16 | 16, 4);
        bus_write(ctx, 0x1F8010C8, 0x01000201, 4);
    }
    benchmark::DoNotOptimize(spu.ram[0x2000]);
    state.SetBytesProcessed(state.iterations() * 0x20000);
}
BENCHMARK(BM_SpuDmaWrite128K)->Unit(benchmark::kMicrosecond);

}  // namespace
