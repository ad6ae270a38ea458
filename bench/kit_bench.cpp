// A translated-style copy loop (a primitive list copied word by word, with the
// block charge and the loop-edge check of every iteration), with value loads
// and stores and with the shadow-carrying register forms.
#include <benchmark/benchmark.h>

#include "runtime/kit.h"
#include "tests/support/machine.h"

using namespace kit;

namespace {

constexpr u32 words = 4096;

void copy_values(CpuContext* ctx) {
    set(ctx, a0, 0x80100000);
    set(ctx, a1, 0x80120000);
    set(ctx, a2, words);
    do {
        ctx->r[t0] = lw(ctx, ctx->r[a0]);
        sw(ctx, ctx->r[a1], ctx->r[t0]);
        ctx->r[a0] += 4;
        ctx->r[a1] += 4;
        ctx->r[a2] -= 1;
        charge(ctx, 6);
        loop_edge(ctx);
    } while (ctx->r[a2] != 0);
}

void copy_with_shadows(CpuContext* ctx) {
    set(ctx, a0, 0x80100000);
    set(ctx, a1, 0x80120000);
    set(ctx, a2, words);
    do {
        load_word(ctx, t0, ctx->r[a0]);
        store_word(ctx, t0, ctx->r[a1]);
        ctx->r[a0] += 4;
        ctx->r[a1] += 4;
        ctx->r[a2] -= 1;
        charge(ctx, 6);
        loop_edge(ctx);
    } while (ctx->r[a2] != 0);
}

void BM_CopyLoopValues(benchmark::State& state) {
    CpuContext* ctx = test_machine_reset();
    for (auto _ : state) copy_values(ctx);
    state.SetItemsProcessed(state.iterations() * words);
}
BENCHMARK(BM_CopyLoopValues);

void BM_CopyLoopWithShadows(benchmark::State& state) {
    CpuContext* ctx = test_machine_reset();
    for (auto _ : state) copy_with_shadows(ctx);
    state.SetItemsProcessed(state.iterations() * words);
}
BENCHMARK(BM_CopyLoopWithShadows);

}  // namespace
