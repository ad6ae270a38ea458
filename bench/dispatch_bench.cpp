// Calls by MIPS address: the direct-array map against a hash map, and call_mips
// on a hit and on a miss (a null call, skipped); a translated direct call with
// a known return address beside one whose chosen return address start-up has
// moved to the executable's (read from its record).
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "runtime/dispatch.h"
#include "runtime/kit.h"
#include "runtime/memory.h"
#include "tests/support/machine.h"

namespace {

void bench_target(CpuContext* ctx) { ctx->r[2]++; }

std::vector<FunctionTableEntry> synthetic_table() {
    // A table with the game's density: 2,659 entries spread over the text range.
    std::vector<FunctionTableEntry> t;
    for (u32 i = 0; i < 2659; i++) t.push_back({0x80010000u + i * 0x17C, 0, &bench_target});
    return t;
}

// Lookups in a scattered order over the table, as indirect calls go.
std::vector<u32> lookup_order(const std::vector<FunctionTableEntry>& table) {
    std::vector<u32> order(4096);
    for (u32 i = 0; i < order.size(); i++) order[i] = table[(i * 2503u) % table.size()].address | 0xA0000000u;
    return order;
}

void BM_FunctionMapArrayLookup(benchmark::State& state) {
    auto table = synthetic_table();
    auto order = lookup_order(table);
    test_machine_reset();
    function_map_build(table.data(), u32(table.size()));
    u32 i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(function_map_lookup(order[i]));
        i = (i + 1) & 4095;
    }
}
BENCHMARK(BM_FunctionMapArrayLookup);

void BM_FunctionMapHashLookup(benchmark::State& state) {
    auto table = synthetic_table();
    auto order = lookup_order(table);
    std::unordered_map<u32, NativeFn> map;
    map.reserve(table.size());
    for (const auto& e : table) map[e.address] = e.fn;
    u32 i = 0;
    for (auto _ : state) {
        auto it = map.find(function_key(order[i]));
        benchmark::DoNotOptimize(it == map.end() ? nullptr : it->second);
        i = (i + 1) & 4095;
    }
}
BENCHMARK(BM_FunctionMapHashLookup);

void BM_CallMipsHit(benchmark::State& state) {
    auto table = synthetic_table();
    CpuContext* ctx = test_machine_reset();
    function_map_build(table.data(), u32(table.size()));
    for (auto _ : state) call_mips(ctx, 0x80010000u + 0x17C * 100);
    benchmark::DoNotOptimize(ctx->r[2]);
}
BENCHMARK(BM_CallMipsHit);

void BM_CallMipsMissNullCall(benchmark::State& state) {
    CpuContext* ctx = test_machine_reset();
    for (auto _ : state) call_mips(ctx, 0);
}
BENCHMARK(BM_CallMipsMissNullCall);

void bench_callee(CpuContext* ctx) { ctx->r[2]++; }
MIPS_FN(0x80040000, bench_callee)

CVX_NOINLINE void caller_named_site(CpuContext* ctx) { CALL(bench_callee, 0x80050008); }
CVX_NOINLINE void caller_chosen_site(CpuContext* ctx) { CALL(bench_callee, CHOSEN(0x80050010)); }

void BM_TranslatedCallNamedSite(benchmark::State& state) {
    CpuContext* ctx = test_machine_reset();
    for (auto _ : state) caller_named_site(ctx);
    benchmark::DoNotOptimize(ctx->r[2]);
}
BENCHMARK(BM_TranslatedCallNamedSite);

void BM_TranslatedCallRemappedSite(benchmark::State& state) {
    CpuContext* ctx = test_machine_reset();
    kit::chosen_return<0x80050010> = 0x80050018;  // as start-up leaves it
    for (auto _ : state) caller_chosen_site(ctx);
    benchmark::DoNotOptimize(ctx->r[2]);
    kit::chosen_return<0x80050010> = 0x80050010;
}
BENCHMARK(BM_TranslatedCallRemappedSite);

}  // namespace
