// The game's interrupt library on its hot paths: one interrupt from the event
// check through the BIOS exit hook and the game's dispatcher back to the
// interrupted code, and one frame spent in the vertical-blank wait (without waiting for the
// frame's real time).
#include <benchmark/benchmark.h>

#include "bench/pacing_off.h"
#include "runtime/bus.h"
#include "tests/game/startup/startup_machine.h"

namespace {

void BM_VblankInterruptThroughTheGamesDispatcher(benchmark::State& state) {
    CpuContext* ctx = startup_reset();
    intr_game_data();
    run(ctx, 0x8008655c);  // intr_callbacks_init
    for (auto _ : state) {
        raise_irq(ctx, irq_vblank);
        check_events(ctx);
    }
    benchmark::DoNotOptimize(ram_read32(intr::vsync_count));
}
BENCHMARK(BM_VblankInterruptThroughTheGamesDispatcher);

void BM_VsyncWaitOneFrame(benchmark::State& state) {
    CpuContext* ctx = startup_reset();
    const PacingOff pacing_off;
    intr_library_start(ctx);
    bus_write(ctx, 0x1f801114, 0x100, 4);
    for (auto _ : state) run(ctx, 0x8008632c, 0);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VsyncWaitOneFrame);

}  // namespace
