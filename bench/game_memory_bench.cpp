// Host hooks walking the game's object lists: 4,096 linked records, three
// words read and one written per record, outside a speculative run and inside
// one (every write journaled), and a host call of a small game routine.
#include <benchmark/benchmark.h>

#include "runtime/game_call.h"
#include "runtime/game_memory.h"
#include "runtime/speculative_run.h"
#include "tests/support/machine.h"

namespace {

constexpr u32 nodes = 4096;
constexpr u32 first = 0x80100000;
constexpr u32 stride = 96;

CpuContext* list_machine() {
    CpuContext* ctx = test_machine_reset();
    for (u32 i = 0; i < nodes; i++) {
        const u32 node = first + i * stride;
        ram_write32(node + 4, i + 1 < nodes ? node + stride : 0);  // link
        ram_write32(node + 24, i);
        ram_write32(node + 28, i * 3);
        ram_write32(node + 32, i * 5);
    }
    return ctx;
}

u32 walk(CpuContext* ctx) {
    u32 sum = 0;
    for (u32 node = first; node != 0; node = game_read32(ctx, node + 4)) {
        const u32 x = game_read32(ctx, node + 24), y = game_read32(ctx, node + 28), z = game_read32(ctx, node + 32);
        sum += x + y + z;
        game_write32(ctx, node + 36, x ^ z);
    }
    return sum;
}

void BM_GameMemoryListWalk(benchmark::State& state) {
    CpuContext* ctx = list_machine();
    for (auto _ : state) benchmark::DoNotOptimize(walk(ctx));
    state.SetItemsProcessed(state.iterations() * nodes);
}
BENCHMARK(BM_GameMemoryListWalk);

void BM_GameMemoryListWalkJournaled(benchmark::State& state) {
    CpuContext* ctx = list_machine();
    for (auto _ : state) {
        speculative_run_begin(ctx, 1'000'000);
        benchmark::DoNotOptimize(walk(ctx));
        speculative_run_end(ctx);
    }
    state.SetItemsProcessed(state.iterations() * nodes);
}
BENCHMARK(BM_GameMemoryListWalkJournaled);

void add_arguments(CpuContext* ctx) { ctx->r[2] = ctx->r[4] + ctx->r[5] + ctx->r[6] + ctx->r[7]; }

void BM_GameCall(benchmark::State& state) {
    CpuContext* ctx = test_machine_reset();
    ctx->r[29] = 0x801FFF00;
    test_functions({{0x80020000, 0, add_arguments}});
    for (auto _ : state) benchmark::DoNotOptimize(game_call(ctx, 0x80020000, {1, 2, 3, 4, 5}));
}
BENCHMARK(BM_GameCall);

}  // namespace
