// The controller library's vertical-blank exchange: host time for one run of
// the handler with a digital and with an analog pad on port 1 (port 2 empty,
// ending with its time-out), as a share of a 16.7 ms frame, beside the
// console time the exchange's waits span.
#include <benchmark/benchmark.h>

#include <chrono>

#include "tests/game/pad/pad_machine.h"

namespace {

constexpr double frame_seconds = 1.0 / 59.94;

// Argument 0: digital pad; 1: analog.
void BM_PadVblankExchange(benchmark::State& state) {
    CpuContext* ctx = padt::pad_reset();
    pad.analog = u8(state.range(0));
    const u64 cycles = ctx->cycles;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        padt::watch.codes.clear();
        padt::watch.code_ports.clear();
        padt::run_handler(ctx);
        benchmark::DoNotOptimize(ram[padt::rx1 & ram_mask]);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["frame_share"] = seconds / double(state.iterations()) / frame_seconds;
    state.counters["console_ns"] = double(ctx->cycles - cycles) / double(state.iterations()) / 33.8688e6 * 1e9;
}
BENCHMARK(BM_PadVblankExchange)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
