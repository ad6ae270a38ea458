// The engine's hot paths: one frame spent in the game's frame wait (without
// waiting for the frame's real time), and
// allocate/free pairs of the game heap.
#include <benchmark/benchmark.h>

#include "bench/pacing_off.h"
#include "game/engine/frame_wait.h"
#include "tests/game/engine/heap_machine.h"

namespace {

void BM_FrameWaitOneFrame(benchmark::State& state) {
    CpuContext* ctx = startup_reset();
    const PacingOff pacing_off;
    intr_library_start(ctx);
    run(ctx, 0x800865ec, vblank_callback_addr);  // vsync_callback_set
    for (auto _ : state) run(ctx, frame_wait_addr, 1);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameWaitOneFrame);

// Pairs on a pool that already holds live blocks and holes, so the first-fit
// walk and the coalescing have work to do.
void BM_HeapAllocFreePair(benchmark::State& state) {
    using namespace heap_test;
    CpuContext* ctx = heap_machine();
    u32 pool = u32(state.range(0));
    std::vector<u32> live;
    for (u32 i = 0; i < 64; i++) live.push_back(heap_alloc(ctx, 64 + 8 * (i % 5), s32(pool)));
    for (u32 i = 0; i < 64; i += 2) heap_free(ctx, live[i]);
    for (auto _ : state) heap_free(ctx, heap_alloc(ctx, 100, s32(pool)));
    state.counters["pairs/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeapAllocFreePair)->Arg(0)->Arg(1);

}  // namespace
