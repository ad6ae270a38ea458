// The library's waits on the started drive: their tests, the time-out after
// 960 vertical blanks with the report and the reset, the polling of the drive
// from inside interrupt handling, and the DMA channel 3 transfers.
#include <gtest/gtest.h>

#include "tests/game/stream/cd_lib_machine.h"

using namespace cd_test;

namespace {

constexpr u32 buffer = 0x80100000;
constexpr u32 vsync_count = 0x800f829c;

void responses_marked() {
    for (u32 i = 0; i < 8; i++) {
        ram_write8(sync_response + i, u8(0x10 + i));
        ram_write8(ready_response + i, u8(0x20 + i));
        ram_write8(end_response + i, u8(0x30 + i));
        ram_write8(buffer + i, 0xee);
    }
}

std::vector<u8> run_of(u8 first) {
    std::vector<u8> v(8);
    for (u32 i = 0; i < 8; i++) v[i] = u8(first + i);
    return v;
}

}  // namespace

TEST(CdSyncWait, PendingStatusesArePolledAndAnErrorIsReportedOnce) {
    CpuContext* ctx = started();
    responses_marked();
    ram_write8(sync_status, 3);
    EXPECT_EQ(run(ctx, cd_sync_wait_public_addr, 1, buffer), 0u);
    EXPECT_EQ(status_byte(sync_status), 3u);
    EXPECT_EQ(bytes_at(buffer, 8), std::vector<u8>(8, 0xee));
    ram_write8(sync_status, 5);
    EXPECT_EQ(run(ctx, cd_sync_wait_addr, 0, buffer), 5u);
    EXPECT_EQ(bytes_at(buffer, 8), run_of(0x10));
    EXPECT_EQ(status_byte(sync_status), 2u);
    EXPECT_EQ(run(ctx, cd_sync_wait_addr, 0, 0), 2u);
}

TEST(CdReadyWait, TheEndComesBeforeTheReadyStatusAndEachIsTakenOnce) {
    CpuContext* ctx = started();
    responses_marked();
    ram_write8(end_status, 4);
    ram_write8(ready_status, 1);
    EXPECT_EQ(run(ctx, cd_ready_wait_public_addr, 1, buffer), 4u);
    EXPECT_EQ(bytes_at(buffer, 8), run_of(0x30));
    EXPECT_EQ(run(ctx, cd_ready_wait_addr, 1, buffer), 1u);
    EXPECT_EQ(bytes_at(buffer, 8), run_of(0x20));
    EXPECT_EQ(run(ctx, cd_ready_wait_addr, 1, buffer), 0u);
    EXPECT_EQ(status_byte(ready_status), 0u);
    EXPECT_EQ(status_byte(end_status), 0u);
}

TEST(CdSyncWait, AnEventThatNeverComesTimesOutAfter960VerticalBlanks) {
    CpuContext* ctx = started();
    // Each vertical blank counts twice, so that the count, not the pass
    // limit, ends the wait.
    seam_replace(0x80050300, [](CpuContext*) { ram_write32(vsync_count, ram_read32(vsync_count) + 1); });
    run(ctx, 0x800865ec, 0x80050300);  // vsync_callback_set
    ram_write8(sync_status, 0);
    ram_write8(ready_status, 1);
    ram_write8(last_command, 9);
    responses_marked();
    const u32 start = ram_read32(vsync_count);
    EXPECT_EQ(run(ctx, cd_sync_wait_addr, 0, buffer), u32(-1));
    EXPECT_GE(ram_read32(vsync_count) - start, 961u);  // the first count past the deadline
    EXPECT_LE(ram_read32(vsync_count) - start, 962u);
    EXPECT_LT(s32(ram_read32(wait_polls)), s32(wait_pass_limit));
    EXPECT_EQ(ram_read32(wait_deadline), start + 960);
    EXPECT_EQ(printed(), (std::vector<std::string>{"CD timeout\n", "sync:(pause) sync=none ready=data\n"}));
    EXPECT_EQ(status_byte(sync_status), 2u);
    EXPECT_EQ(status_byte(ready_status), 0u);
    EXPECT_EQ(cd_drive.index, 0u);
    EXPECT_EQ(bytes_at(buffer, 8), std::vector<u8>(8, 0xee));
}

TEST(CdDataDmaWait, TestsTheChannelAndTimesOutWhenItNeverEnds) {
    CpuContext* ctx = started();
    bus_write(ctx, 0x1f8010f0, dma.dpcr & ~0xf000u, 4);  // channel 3 off: a start never runs
    bus_write(ctx, 0x1f8010b8, 0x11000000, 4);
    EXPECT_EQ(run(ctx, cd_data_dma_wait_public_addr, 1), 1u);
    EXPECT_EQ(run(ctx, cd_data_dma_wait_addr, 0), u32(-1));
    EXPECT_EQ(ram_read32(wait_polls), wait_pass_limit + 2);  // the pass limit ended it
    EXPECT_EQ(printed(), (std::vector<std::string>{"CD timeout\n", "dma:(demute) sync=complete ready=none\n"}));
    dma.ch[3].chcr = 0;
    EXPECT_EQ(run(ctx, cd_data_dma_wait_addr, 0), 0u);
}

TEST(CdSectorDma, DataThatNeverComesEndsWithTheReportInsteadOfAFreeze) {
    CpuContext* ctx = started();
    cd_faults.data_withheld = true;
    EXPECT_EQ(run(ctx, cd_data_dma_read_public_addr, buffer, 512), 0u);
    EXPECT_EQ(printed(), (std::vector<std::string>{"CD timeout\n", "dma:(demute) sync=complete ready=none\n"}));
    EXPECT_EQ(cd_drive.index, 0u);
    EXPECT_EQ(status_byte(sync_status), 2u);
    game_texts_seen.clear();
    EXPECT_EQ(run(ctx, cd_data_dma_start_public_addr, buffer, 512), 0u);
    EXPECT_EQ(printed().size(), 2u);
}

TEST(CdSectorDma, AChannelThatNeverEndsEndsWithTheReportInsteadOfAFreeze) {
    CpuContext* ctx = started();
    const u32 dead_control = 0x80100800;  // channel 3 is never enabled in the real register
    ram_write32(dma_control_ptr, dead_control);
    bus_write(ctx, 0x1f8010f0, dma.dpcr & ~0xf000u, 4);
    cd_drive.data_size = 2048;  // the drive holds a sector
    cd_drive.data_pos = 0;
    EXPECT_EQ(run(ctx, cd_data_dma_read_addr, buffer, 512), u32(-1));
    EXPECT_EQ(printed(), (std::vector<std::string>{"CD timeout\n", "dma:(demute) sync=complete ready=none\n"}));
    EXPECT_EQ(ram_read32(dead_control) & 0x8000, 0x8000u);
}
