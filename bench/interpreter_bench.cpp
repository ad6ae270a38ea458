// The fallback interpreter on the compiled C workload (sorting, checksums,
// divisions, a jump table, calls through pointers, recursion, 64-bit
// arithmetic): interpreted MIPS instructions per second.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "runtime/interpreter.h"
#include "runtime/memory.h"
#include "tests/support/machine.h"

namespace {

constexpr u32 return_sentinel = 0xFFFFFFF0u;

void BM_InterpretCompiledWorkload(benchmark::State& state) {
    std::ifstream f(std::string(CORVANIX_BINARY_DIR) + "/mips/workload.exe", std::ios::binary);
    std::vector<u8> exe((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (exe.size() < 0x800) {
        state.SkipWithError("workload.exe is missing; build the mips_programs target");
        return;
    }
    CpuContext* ctx = test_machine_reset();
    std::memcpy(ram + 0xF800, exe.data(), exe.size());
    u64 instructions = 0;
    for (auto _ : state) {
        ctx->r[29] = 0x801FFF00;
        ctx->r[31] = return_sentinel;
        ctx->r[4] = 0x80100000;
        interpret_budget = ~u64(0) - 1;
        interpret_until(ctx, 0x80010000, return_sentinel);
        instructions += ~u64(0) - 1 - interpret_budget;
        benchmark::DoNotOptimize(ctx->r[2]);
    }
    interpret_budget = ~u64(0);
    state.SetItemsProcessed(int64_t(instructions));
}
BENCHMARK(BM_InterpretCompiledWorkload);

}  // namespace
