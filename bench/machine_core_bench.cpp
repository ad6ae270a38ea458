// The machine core's I/O hot paths: bus reads of the registers the game polls,
// the GPU linked-list walk, stores while the rollback journal is on, and the
// rollback itself.
#include <benchmark/benchmark.h>

#include <chrono>

#include "devices/dma.h"
#include "devices/gpu.h"
#include "runtime/bus.h"
#include "runtime/kit.h"
#include "runtime/memory.h"
#include "runtime/speculative_run.h"
#include "tests/support/machine.h"

namespace {

void BM_BusReadGpuStatus(benchmark::State& state) {
    CpuContext* ctx = test_machine_reset();
    for (auto _ : state) benchmark::DoNotOptimize(bus_read(ctx, 0x1F801814, 4));
}
BENCHMARK(BM_BusReadGpuStatus);

void BM_BusReadIStat(benchmark::State& state) {
    CpuContext* ctx = test_machine_reset();
    for (auto _ : state) benchmark::DoNotOptimize(bus_read(ctx, 0x1F801070, 4));
}
BENCHMARK(BM_BusReadIStat);

// Counter 2 on the system clock / 8, caught up at every read as time moves.
void BM_BusReadRootCounter(benchmark::State& state) {
    CpuContext* ctx = test_machine_reset();
    bus_write(ctx, 0x1F801124, 0x200, 4);
    for (auto _ : state) {
        ctx->cycles += 13;
        benchmark::DoNotOptimize(bus_read(ctx, 0x1F801120, 4));
    }
}
BENCHMARK(BM_BusReadRootCounter);

u64 sunk_words;
void count_gp0(CpuContext*, u32 word) { sunk_words += word & 1; }

// A frame's display list as the game builds it: an ordering table of 4,096
// entries, a quarter of them holding a chain of two 7-word packets.
void BM_DmaGpuListWords(benchmark::State& state) {
    CpuContext* ctx = test_machine_reset();
    dma_gp0_sink = count_gp0;
    const u32 ot = 0xA7310, packets = 0x100000;
    u32 p = packets;
    for (u32 i = 0; i < 4096; i++) {
        u32 entry = ot + 4 * i;
        u32 next = i + 1 < 4096 ? entry + 4 : 0x00FFFFFF;
        if (i % 4 == 0) {
            ram_write32(entry, p);
            for (int k = 0; k < 2; k++) {
                ram_write32(p, 0x07000000 | (k == 0 ? p + 32 : next));
                for (u32 j = 1; j <= 7; j++) ram_write32(p + 4 * j, 0x24000000 + j);
                p += 32;
            }
        } else {
            ram_write32(entry, next);
        }
    }
    u64 words = 0;
    for (auto _ : state) words += dma_gpu_list(ctx, ot);
    state.SetItemsProcessed(s64(words));
    dma_gp0_sink = gpu_gp0_write;
    benchmark::DoNotOptimize(sunk_words);
}
BENCHMARK(BM_DmaGpuListWords);

// The time between two points of a benchmark's iteration, for benchmarks that
// leave their set-up out by timing by hand: a clock read is far cheaper than
// pausing and resuming the benchmark's timers.
struct Stopwatch {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
};

// Translated stores during a run: the first store to a word journals it, the
// later ones only compare its generation byte. Arg: distinct words touched.
void BM_SpeculativeRunStores(benchmark::State& state) {
    CpuContext* ctx = test_machine_reset();
    const u32 words = u32(state.range(0));
    u64 stores = 0;
    for (auto _ : state) {
        speculative_run_begin(ctx, 1'000'000);
        const Stopwatch timed;
        for (int pass = 0; pass < 4; pass++)
            for (u32 i = 0; i < words; i++) kit::sw(ctx, 0x80010000 + 4 * i, i + u32(pass));
        state.SetIterationTime(timed.seconds());
        stores += u64(words) * 4;
        speculative_run_end(ctx);
    }
    state.SetItemsProcessed(s64(stores));
}
BENCHMARK(BM_SpeculativeRunStores)->Arg(1024)->Arg(65536)->UseManualTime();

// The rollback alone. Arg: words touched by the run; items are those words.
void BM_RollbackPerTouchedWord(benchmark::State& state) {
    CpuContext* ctx = test_machine_reset();
    const u32 words = u32(state.range(0));
    for (auto _ : state) {
        speculative_run_begin(ctx, 1'000'000);
        for (u32 i = 0; i < words; i++) kit::sw(ctx, 0x80010000 + 12 * i, i);  // every third word
        const Stopwatch timed;
        benchmark::DoNotOptimize(speculative_run_end(ctx));
        state.SetIterationTime(timed.seconds());
    }
    state.SetItemsProcessed(s64(state.iterations()) * words);
}
BENCHMARK(BM_RollbackPerTouchedWord)->Arg(1024)->Arg(65536)->UseManualTime();

}  // namespace
