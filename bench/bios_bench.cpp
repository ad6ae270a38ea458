// BIOS calls the game makes in loops: the event test it polls, the memory copy
// of its CD and GPU libraries, and the formatted print of its diagnostics.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "runtime/bios.h"
#include "runtime/bios_state.h"
#include "runtime/dispatch.h"
#include "runtime/memory.h"
#include "tests/support/machine.h"

namespace {

CpuContext* bench_machine() {
    bios = BiosState{};
    return test_machine_reset();
}

void BM_BiosEventTest(benchmark::State& state) {
    CpuContext* ctx = bench_machine();
    ctx->r[9] = 0x08;
    ctx->r[4] = 0xF4000001;
    ctx->r[5] = 4;
    ctx->r[6] = 0x2000;
    call_mips(ctx, 0xB0);  // open an event
    u32 handle = ctx->r[2];
    for (auto _ : state) {
        ctx->r[9] = 0x0B;
        ctx->r[4] = handle;
        call_mips(ctx, 0xB0);
        benchmark::DoNotOptimize(ctx->r[2]);
    }
}
BENCHMARK(BM_BiosEventTest);

void BM_BiosMemcpy2K(benchmark::State& state) {
    CpuContext* ctx = bench_machine();
    for (auto _ : state) {
        ctx->r[9] = 0x2A;
        ctx->r[4] = 0x80100000;
        ctx->r[5] = 0x80120000;
        ctx->r[6] = 2048;
        call_mips(ctx, 0xA0);
        benchmark::DoNotOptimize(ram[0x100000]);
    }
    state.SetBytesProcessed(s64(state.iterations()) * 2048);
}
BENCHMARK(BM_BiosMemcpy2K);

void BM_BiosPrintf(benchmark::State& state) {
    CpuContext* ctx = bench_machine();
    const char fmt[] = "CD retry %s: sector %08x, %3d tries\n";
    const char name[] = "KZRT_417.26";
    std::memcpy(ram + 0x10000, fmt, sizeof fmt);
    std::memcpy(ram + 0x11000, name, sizeof name);
    // The game's text goes to standard output: away with it while measuring.
    std::fflush(stdout);
    int saved = dup(1);
    int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    for (auto _ : state) {
        ctx->r[9] = 0x3F;
        ctx->r[4] = 0x80010000;
        ctx->r[5] = 0x80011000;
        ctx->r[6] = 0x1234;
        ctx->r[7] = 7;
        call_mips(ctx, 0xA0);
    }
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(null_fd);
}
BENCHMARK(BM_BiosPrintf);

}  // namespace
