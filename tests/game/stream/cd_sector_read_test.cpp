// Sectors read from the disc image through the library as the game reads
// them: each data-ready interrupt reaches the ready callback through IRQ 2,
// which moves the sector into RAM with DMA channel 3; and a wait called from
// inside a DMA callback, where IRQ 2 is not dispatched, polls the drive itself.
#include <gtest/gtest.h>

#include "tests/game/stream/cd_lib_machine.h"

using namespace cd_test;

namespace {

constexpr u32 ready_hook = 0x80050100;
constexpr u32 sync_hook = 0x80050200;
constexpr u32 dma_hook = 0x80050400;
constexpr u32 params = 0x80100000;
constexpr u32 result = 0x80100010;
constexpr u32 buffer = 0x80110000;

// Calls a routine by address from inside a test's callback, as a MIPS
// callback would, keeping the callback's own return address.
u32 call_from_callback(CpuContext* c, u32 addr, u32 a0 = 0, u32 a1 = 0) {
    const u32 ra = c->r[31];
    c->r[4] = a0;
    c->r[5] = a1;
    c->r[31] = test_return;
    call_mips(c, addr);
    c->r[31] = ra;
    return c->r[2];
}

}  // namespace

TEST(CdSectorRead, ReadNBringsTheImagesBytesAtSingleAndDoubleSpeed) {
    const LibDisc& disc = lib_disc();
    constexpr u32 sectors = 6;
    u64 period[2] = {0, 0};
    for (u8 mode : {u8(0x00), u8(0x80)}) {
        CpuContext* ctx = started();
        std::vector<u64> arrivals;
        seam_replace(ready_hook, [&](CpuContext* c) {
            if (c->r[4] != 1 || arrivals.size() >= sectors) return;
            const u32 to = buffer + u32(arrivals.size()) * 2048;
            arrivals.push_back(c->cycles);
            EXPECT_EQ(call_from_callback(c, cd_data_dma_read_public_addr, to, 512), 1u);
        });
        ram_write32(ready_callback, ready_hook);
        for (u32 i = 0; i < sectors * 2048; i += 4) ram_write32(buffer + i, 0xdeadbeef);

        ram_write8(params, mode);
        ASSERT_EQ(run(ctx, cd_command_addr, 14, params, 0), 1u);
        put_position(params, disc.file_lba);
        ASSERT_EQ(run(ctx, cd_command_addr, 2, params, 0), 1u);
        ASSERT_EQ(run(ctx, cd_command_addr, 6, 0, 0), 1u);
        for (int i = 0; i < 2000 && arrivals.size() < sectors; i++) time_passes(ctx, 20000);
        ASSERT_EQ(arrivals.size(), sectors) << int(mode);
        EXPECT_EQ(run(ctx, cd_command_wait_addr, 9, 0, result), 1u);

        for (u32 i = 0; i < sectors * 2048; i++)
            ASSERT_EQ(ram_read8(buffer + i), disc.file[i]) << "mode " << int(mode) << " byte " << i;
        EXPECT_EQ(bus_read(ctx, 0x1f801020, 4), 0x1325u);
        period[mode ? 1 : 0] = (arrivals.back() - arrivals.front()) / (sectors - 1);
    }
    // Double speed brings the sectors in half the time.
    EXPECT_NEAR(double(period[0]) / double(period[1]), 2.0, 0.1);
}

TEST(CdSectorRead, AWaitInsideADmaCallbackPollsTheDriveItself) {
    CpuContext* ctx = started();
    std::string order;
    seam_replace(ready_hook, [&](CpuContext*) { order += 'R'; });
    seam_replace(sync_hook, [&](CpuContext* c) { order += "S" + std::to_string(c->r[4]); });
    ram_write32(ready_callback, ready_hook);
    ram_write32(sync_callback, sync_hook);
    u32 inside = 0, issued = 0, waited = 0, index_after = 0;
    seam_replace(dma_hook, [&](CpuContext* c) {
        inside = call_from_callback(c, 0x800866b0);  // intr_state_get
        issued = call_from_callback(c, cd_command_alt_addr, 9, 0);
        bus_write(c, 0x1f801800, 2, 1);  // the index the wait must put back
        waited = call_from_callback(c, cd_sync_wait_public_addr, 0, result);
        index_after = cd_drive.index;
    });
    EXPECT_EQ(run(ctx, cd_dma_callback_set_addr, dma_hook), 0u);
    EXPECT_EQ(run(ctx, cd_data_dma_start_public_addr, buffer, 512), 1u);
    EXPECT_EQ(run(ctx, cd_data_dma_wait_public_addr, 1), 1u);  // running
    time_passes(ctx, 2000);
    EXPECT_EQ(run(ctx, cd_data_dma_wait_addr, 0), 0u);
    EXPECT_EQ(inside, 1u);
    EXPECT_EQ(issued, 1u);
    EXPECT_EQ(waited, 2u);
    EXPECT_EQ(order, "S2");  // the pause's complete, seen by the polling wait
    EXPECT_EQ(index_after, 2u);
    EXPECT_EQ(status_byte(sync_status), 2u);
    EXPECT_EQ(run(ctx, cd_dma_callback_set_addr, 0), dma_hook);
}
