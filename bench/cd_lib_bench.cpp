// The game's CD-ROM library on its hot path: one sector from the drive's
// data-ready interrupt to its 2,048 bytes in RAM, through IRQ 2, the
// interrupt library's dispatcher, cd_irq_service and cd_intr_handler, a ready
// callback that moves the sector with cd_data_dma_read on DMA channel 3, and
// the DMA completion interrupt after it. Beside the host time per sector, its
// share of the console's time for a sector at double speed (150 a second).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/pacing_off.h"
#include "tests/game/stream/cd_lib_machine.h"

namespace {

constexpr u32 ready_hook = 0x80050100;
constexpr u32 buffer = 0x80110000;
constexpr double console_us_per_sector = 1e6 / 150.0;

void BM_CdLibSectorFromInterruptToRam(benchmark::State& state) {
    PacingOff pacing;
    CpuContext* ctx = cd_test::started();
    turbo = 1;
    fast_forward = 1;
    u64 moved = 0;
    seam_replace(ready_hook, [&](CpuContext* c) {
        const u32 ra = c->r[31];
        c->r[4] = buffer;
        c->r[5] = 512;
        c->r[31] = test_return;
        call_mips(c, cd_data_dma_read_public_addr);
        c->r[31] = ra;
        moved += c->r[2];
    });
    ram_write32(cdlib::ready_callback, ready_hook);
    ram_write32(cdlib::sync_callback, 0);
    for (u32 i = 0; i < 2048; i++) cd_drive.sector[24 + i] = u8(i * 13);
    double host_seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        cd_queue_response(ctx, 1, {0x22}, 0);
        cd_deliver_response(ctx);  // INT1 shown, IRQ 2 raised
        ctx->deadline = 0;
        check_events(ctx);  // the interrupt taken: the sector moved
        ctx->cycles += 600;
        ctx->deadline = 0;
        check_events(ctx);  // the DMA completion interrupt
        host_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (moved != state.iterations() || ram_read8(buffer + 5) != u8(5 * 13)) state.SkipWithError("sector not moved");
    const double us = host_seconds * 1e6 / double(state.iterations());
    state.counters["host_us_per_sector"] = us;
    state.counters["share_of_console_time"] = us / console_us_per_sector;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CdLibSectorFromInterruptToRam);

// The interrupt handling of one acknowledge with a status byte, as every
// drive command brings one: IRQ 2 through cd_irq_service to the sync status.
void BM_CdLibAcknowledgeInterrupt(benchmark::State& state) {
    PacingOff pacing;
    CpuContext* ctx = cd_test::started();
    turbo = 1;
    fast_forward = 1;
    ram_write32(cdlib::sync_callback, 0);
    ram_write8(cdlib::last_command, 1);
    for (auto _ : state) {
        ram_write8(cdlib::sync_status, 0);
        cd_queue_response(ctx, 3, {0x02}, 0);
        cd_deliver_response(ctx);
        ctx->deadline = 0;
        check_events(ctx);
    }
    if (ram_read8(cdlib::sync_status) != 2) state.SkipWithError("acknowledge not handled");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CdLibAcknowledgeInterrupt);

}  // namespace
