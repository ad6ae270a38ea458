// The event check over one emulated frame: 263 scanline events with the
// vertical blank and its presentation (without waiting for the frame's time).
#include <benchmark/benchmark.h>

#include "bench/pacing_off.h"
#include "runtime/events.h"
#include "tests/support/machine.h"

namespace {

void BM_EventCheckOneFrame(benchmark::State& state) {
    CpuContext* ctx = test_machine_reset();
    ctx->r[29] = 0x801FFF00;  // a stack pointer in RAM, as the game keeps it
    const PacingOff pacing_off;
    schedule_event(ctx, slot_scanline, scanline_cycles);
    for (auto _ : state) {
        u64 end = ctx->cycles + frame_cycles;
        while (ctx->deadline <= end) {
            ctx->cycles = ctx->deadline;
            check_events(ctx);
        }
        ctx->cycles = end;
    }
    state.counters["scanlines/s"] = benchmark::Counter(double(state.iterations()) * scanlines_per_frame,
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EventCheckOneFrame);

}  // namespace
