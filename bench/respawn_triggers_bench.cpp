// The respawn test of every update over 50 triggers whose entries lie beyond
// the respawn distance (the usual state: each is measured, none spawns).
// Reports beside its time the console's own time for the instructions the
// call charges (its callees' included) and how many times faster it runs.
#include <benchmark/benchmark.h>

#include <chrono>

#include "game/script/respawn_triggers.h"
#include "tests/game/script/level_file.h"
#include "tests/game/startup/startup_machine.h"

namespace {

using namespace level_test;

constexpr u32 level_block = 0x80120000;
constexpr u32 triggers = 0x80150000;
constexpr u32 player = 0x80140000;

CpuContext* trigger_machine(u32 count) {
    CpuContext* ctx = startup_reset();
    LevelFile f;
    for (u32 i = 0; i < count; i++)
        f.add([i](Writer& w) { w.h(3).list({}).position(s32(9000 + 37 * i), s32(i) - 20, -s32(500 + 11 * i)); });
    f.build();
    lay_loaded(level_block, f);
    ram_write32(0x800ff5a0, player);
    for (u32 k = 0; k < 12; k += 4) ram_write32(player + 4 + k, 0);
    for (u32 i = 0; i < count; i++) {
        for (u32 k = 0; k < 24; k += 4) ram_write32(triggers + 32 * i + k, 0);
        run(ctx, trigger_add_addr, triggers + 32 * i, i, 10);
    }
    return ctx;
}

void BM_TriggersRespawnNear50(benchmark::State& state) {
    CpuContext* ctx = trigger_machine(50);
    const u64 cycles = ctx->cycles;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ctx->r[31] = test_return;
        triggers_respawn_near(ctx);
        benchmark::DoNotOptimize(ram[triggers & ram_mask]);
    }
    const double host_ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    const double console_ns = double(ctx->cycles - cycles) / double(state.iterations()) / 33.8688e6 * 1e9;
    state.counters["console_ns"] = console_ns;
    state.counters["times_faster"] = console_ns / host_ns;
}
BENCHMARK(BM_TriggersRespawnNear50)->Unit(benchmark::kMicrosecond);

}  // namespace
