// The library's read of a 1 MB file at double speed on the real drive: set
// location, cd_read of its 512 sectors and the wait in cd_read_sync, each
// sector carried by its data-ready interrupt. Beside the host time, its
// ratio to the console's time for the same read (512 sectors at 150 a
// second).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/pacing_off.h"
#include "game/stream/cd_reads.h"
#include "tests/game/stream/cd_lib_machine.h"
#include "tests/game/stream/stream_disc.h"

namespace {

constexpr u32 sectors = 512;
constexpr u32 buffer = 0x80100000;
constexpr u32 params = 0x80010000;
constexpr double console_seconds = sectors / 150.0;

void BM_CdReadOneMegabyteFile(benchmark::State& state) {
    PacingOff pacing;
    static const cd_test::StreamDisc disc = [] {
        cd_test::StreamDiscSpec spec;
        std::vector<u8> file(sectors * 2048);
        for (size_t i = 0; i < file.size(); i++) file[i] = u8(i * 7 + i / 2048);
        spec.files["BIG.BIN"] = file;
        return cd_test::stream_disc_make("cd_read_bench", spec);
    }();
    CpuContext* ctx = startup_reset();
    spu_fresh();
    disc_image_open(disc.cue);
    cd_test::library_ready(ctx);
    run(ctx, cd_library_start_addr);
    const u32 lsn = disc.files.at("BIG.BIN").lsn;
    double host_seconds = 0;
    bool ok = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        cd_test::put_position(params, lsn);
        run(ctx, cd_command_addr, 2, params, 0);
        run(ctx, cd_read_addr, sectors, buffer, 0x80);
        ok = ok && run(ctx, cd_read_sync_addr, 0, 0) == 0;
        host_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const std::vector<u8>& file = disc.contents.at("BIG.BIN");
    if (!ok || ram_read8(buffer + 1000000) != file[1000000]) state.SkipWithError("file not read");
    const double per_read = host_seconds / double(state.iterations());
    state.counters["host_ms_per_read"] = per_read * 1e3;
    state.counters["ratio_to_console"] = per_read / console_seconds;
    state.SetBytesProcessed(state.iterations() * int64_t(file.size()));
}
BENCHMARK(BM_CdReadOneMegabyteFile)->Unit(benchmark::kMillisecond);

}  // namespace
