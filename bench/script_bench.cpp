// The script interpreter: host time of one run of a 100-instruction script of
// simple opcodes (the kind world-object scripts hold, run every update),
// beside the console time it charges.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/script/script_run.h"
#include "runtime/memory.h"
#include "tests/game/script/script_machine.h"

namespace {

using namespace script_test;

constexpr double console_hz = 33.8688e6;

void BM_ScriptRunSimpleOpcodes(benchmark::State& state) {
    CpuContext* ctx = object_test::object_machine();
    opcode_table_put();
    // Twenty rounds of five: a word and two halfword stores, the frame flag,
    // and an opcode without a table entry.
    std::vector<u32> script;
    for (u32 i = 0; i < 20; i++)
        script.insert(script.end(), {op(0x80065a48), 100 + i, op(0x80065a5c), i, op(0x80065a70), 0xfff8,
                                     op(0x8006573c), 1});
    script.push_back(0xffff);
    script_put(script);
    const u64 cycles = ctx->cycles;
    for (auto _ : state) {
        run(ctx, script_run_addr, script_at, 0xffff, 0);
        benchmark::DoNotOptimize(ram[script::wake_radius & ram_mask]);
    }
    state.counters["console_ns"] = double(ctx->cycles - cycles) / double(state.iterations()) / console_hz * 1e9;
}
BENCHMARK(BM_ScriptRunSimpleOpcodes);

}  // namespace
