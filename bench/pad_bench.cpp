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

#include "tests/game/pad/library_machine.h"

namespace {

// The whole library's work at one vertical blank (the handler with the state
// machine and the pending frame's publication), a DualShock configured in
// analog mode by the real routines with both motors running, port 2 empty;
// host time as a share of a 16.7 ms frame. Set up through the BIOS chain,
// then the handler is run directly with interrupts off.
void BM_PadLibraryVblankVibrating(benchmark::State& state) {
    CpuContext* ctx = libt::library_reset(true);
    for (u32 i = 0; i < 6; i++) ram_write8(portw::act_mapping + i, i < 2 ? u8(i) : 0xff);
    for (u32 i = 0; i < 14; i++) libt::frame(ctx);
    run(ctx, 0x8007011c, 0, 0x7fff, 0, 1);  // pad_vibrate: the small motor
    run(ctx, 0x8007011c, 0, 0x7fff, 1, 0xc0);  // and the large one
    for (u32 i = 0; i < 8; i++) libt::frame(ctx);
    ctx->cop0[cop0_sr] &= ~1u;
    cancel_event(ctx, slot_scanline);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        run(ctx, 0x8009ce08);
        benchmark::DoNotOptimize(ram[libt::user1 & ram_mask]);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["frame_share"] = seconds / double(state.iterations()) / frame_seconds;
    state.counters["motors_on"] = pad.small_motor && pad.large_motor == 0xc0 ? 1 : 0;
}
BENCHMARK(BM_PadLibraryVblankVibrating)->Unit(benchmark::kMicrosecond);

}  // namespace
