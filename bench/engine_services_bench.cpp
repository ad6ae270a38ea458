// The engine services that run every frame: the voice-stream service while a
// clip plays (once per vertical blank) and an idle step of the archive read
// (once per game update), natively and by address. "console_ns" is the time
// the console takes for the instructions a call charges.
#include <benchmark/benchmark.h>

#include "game/engine/cd_file.h"
#include "game/engine/voice_stream.h"
#include "tests/game/startup/startup_machine.h"

namespace {

// The position reply 00:04:00 (sector 150), a clip that has far to go.
CpuContext* clip_playing() {
    CpuContext* ctx = startup_reset();
    ram_write32(voice::active, 1);
    ram_write32(voice::sector, 100);
    ram_write32(voice::end_sector, 0x7fffffff);
    ram_write8(voice::cd_result + 5, 0x00);
    ram_write8(voice::cd_result + 6, 0x04);
    ram_write8(voice::cd_result + 7, 0x00);
    ram_write8(0x800fda45, 0x11);  // the last command: a position query
    return ctx;
}

void report(benchmark::State& state, CpuContext* ctx, u64 cycles_before) {
    double cycles = double(ctx->cycles - cycles_before) / double(state.iterations());
    state.counters["console_ns"] = cycles / 33.8688e6 * 1e9;
}

void BM_VoiceStreamServiceDuringAClip(benchmark::State& state) {
    CpuContext* ctx = clip_playing();
    const bool native = state.range(0) == 0;
    u64 before = ctx->cycles;
    for (auto _ : state) {
        ctx->r[31] = test_return;
        if (native) voice_stream_service(ctx);
        else call_mips(ctx, voice_stream_service_addr);
    }
    report(state, ctx, before);
    if (ram_read32(voice::sector) != 150) state.SkipWithError("the clip did not move on");
}
BENCHMARK(BM_VoiceStreamServiceDuringAClip)->Arg(0)->Arg(1)->ArgName("by_address");

void BM_CdSectorsReadIdleStep(benchmark::State& state) {
    CpuContext* ctx = startup_reset();
    const bool native = state.range(0) == 0;
    u64 before = ctx->cycles;
    for (auto _ : state) {
        ctx->r[31] = test_return;
        if (native) cd_sectors_read(ctx);
        else call_mips(ctx, cd_sectors_read_addr);
    }
    report(state, ctx, before);
}
BENCHMARK(BM_CdSectorsReadIdleStep)->Arg(0)->Arg(1)->ArgName("by_address");

}  // namespace
