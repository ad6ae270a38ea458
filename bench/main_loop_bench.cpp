// The level run's own overhead: one pass of the game's frame step (two update
// calls, one of them ticking, the frame drawing with its passes) with the
// other subsystems' routines as their stand-ins and the engine's waits, frame
// records and GPU calls returning at once; and the position blend over 100
// actors and 200 light objects, reported beside the console's time for the
// instructions it charges.
#include <benchmark/benchmark.h>

#include <chrono>

#include "game/engine/engine_words.h"
#include "game/engine/position_smoothing.h"
#include "tests/game/engine/engine_doubles.h"
#include "tests/game/startup/startup_machine.h"

namespace {

using namespace engine;

constexpr u32 game_frame = 0x80030ad4;
constexpr u32 actors = 0x80100000;  // 100 actors, 0x300 bytes apart
constexpr u32 lights = 0x80120000;  // 200 light objects, 0x100 bytes apart

double console_ns(const CpuContext* ctx, u64 cycles_before, double iterations) {
    return double(ctx->cycles - cycles_before) / iterations / 33.8688e6 * 1e9;
}

void BM_GameFramePass(benchmark::State& state) {
    CpuContext* ctx = startup_reset();
    // The engine's and the built neighbours' routines return at once: the
    // waits (no vertical blank ever comes), the frame records, the GPU, the
    // fills, the camera's parameter, the screen items, the model loads and the
    // disc.
    doubles::quiet({0x800664e4, 0x80068160, 0x8002ff54, 0x800681b8, 0x800662a0, 0x8008847c,
                    0x8006f7d8, 0x8002e2b8, 0x8002e2e8, 0x80078760, 0x8006f500, 0x8006b2a8, 0x8006737c});
    seam_replace(0x800882f8, [](CpuContext* c) { c->r[2] = 0; });  // the GPU is idle
    // No actor on any list; the removal test ends the run after one pass.
    seam_replace(0x80062f48, [](CpuContext* c) { c->r[2] = 1; });
    const u64 cycles = ctx->cycles;
    for (auto _ : state) {
        run(ctx, game_frame);
        benchmark::DoNotOptimize(ram[run_exit & ram_mask]);
    }
    state.counters["console_ns"] = console_ns(ctx, cycles, double(state.iterations()));
}
BENCHMARK(BM_GameFramePass)->Unit(benchmark::kMicrosecond);

void BM_BlendPasses(benchmark::State& state) {
    CpuContext* ctx = startup_reset();
    for (u32 i = 0; i < 100; i++) {
        const u32 a = actors + 0x300 * i;
        for (u32 k = 0; k < 3; k++) {
            ram_write32(a + smoothing::position + 4 * k, 400 * i + k);
            ram_write32(a + smoothing::position_slot + 4 * k, 390 * i);
        }
        ram_write32(a + smoothing::actor_next, i + 1 < 100 ? a + 0x300 : 0);
    }
    for (u32 i = 0; i < 200; i++) {
        const u32 o = lights + 0x100 * i;
        for (const auto& pair : smoothing::lobj_pairs)
            for (u32 k = 0; k < 3; k++) {
                ram_write32(o + pair[0] + 4 * k, 300 * i + k);
                ram_write32(o + pair[1] + 4 * k, 310 * i);
            }
        ram_write32(o + smoothing::lobj_next, i + 1 < 200 ? o + 0x100 : 0);
    }
    ram_write32(lobj_list, lights);
    const u64 cycles = ctx->cycles;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        run(ctx, pos_blend_addr, actors);
        run(ctx, lobj_pos_blend_addr);
        benchmark::DoNotOptimize(ram[actors & ram_mask]);
    }
    const double host_ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
        double(state.iterations());
    const double console = console_ns(ctx, cycles, double(state.iterations()));
    state.counters["console_ns"] = console;
    state.counters["times_faster"] = console / host_ns;
}
BENCHMARK(BM_BlendPasses)->Unit(benchmark::kMicrosecond);

}  // namespace
