// The drive's register file: FIFOs and their status bits, the interrupt flag
// and enable, acknowledges, the data request and the response queue's order.
#include <thread>

#include "runtime/watchdog.h"
#include "tests/devices/cdrom_fixture.h"

namespace {

using CdRegisters = CdTest;

// Queues a response directly, as a command would.
void queue(CpuContext* ctx, u8 level, std::initializer_list<u8> bytes, u64 delay) {
    cd_queue_response(ctx, level, bytes, delay);
}

}  // namespace

TEST_F(CdRegisters, ParameterFifoHoldsSixteenBytes) {
    EXPECT_EQ(reg_read(2, 0), 0x1A);  // index 2, empty, not full
    for (int i = 0; i < 16; i++) reg_write(0, 2, u8(0x80 + i));
    EXPECT_EQ(reg_read(0, 0) & 0x18, 0x00);  // neither empty nor below 16
    reg_write(0, 2, 0x55);                    // the 17th is dropped
    EXPECT_EQ(cd_drive.param_count, 16);
    EXPECT_EQ(cd_drive.params[15], 0x8F);
    // Acknowledging with bit 6 empties it and leaves the rest alone.
    ack(0x40);
    EXPECT_EQ(reg_read(0, 0), 0x18);
}

TEST_F(CdRegisters, EmptyFifosReadZero) {
    EXPECT_EQ(reg_read(0, 1), 0);
    EXPECT_EQ(reg_read(0, 2), 0);
    EXPECT_EQ(cd_dma_read(), 0u);
    EXPECT_EQ(reg_read(0, 0) & 0x60, 0);
    EXPECT_EQ(reg_read(1, 3), 0xE0);  // flag
    EXPECT_EQ(reg_read(0, 3), 0xFF);  // enable, as at start
}

TEST_F(CdRegisters, AcknowledgeShowsTheNextDueResponse) {
    queue(ctx, 3, {0x02}, 25000);
    queue(ctx, 2, {0x22}, 0);  // raised to the first one's due cycle
    reg_write(1, 2, 0x1F);
    Shown first = next_response(false);
    EXPECT_EQ(first.level, 3);
    EXPECT_EQ(first.cycle, 25000u);
    // Acknowledging bit 6 only, then bit 0: the flag keeps bit 1, nothing more is shown.
    ack(0x40);
    EXPECT_EQ(reg_read(1, 3) & 0x1F, 3);
    EXPECT_EQ(cd_drive.response_size, 1);
    ack(0x01);
    EXPECT_EQ(reg_read(1, 3) & 0x1F, 2);
    run_for(100000);
    EXPECT_EQ(i_stat & irq_cdrom, 0u);
    EXPECT_EQ(cd_drive.queue.size(), 1u);
    // Clearing the flag empties the response FIFO and shows INT2 at once.
    ack(0x07);
    EXPECT_NE(i_stat & irq_cdrom, 0u);
    EXPECT_EQ(reg_read(1, 3) & 0x1F, 2);
    EXPECT_EQ(reg_read(0, 1), 0x22);
    EXPECT_EQ(reg_read(0, 1), 0x00);
}

TEST_F(CdRegisters, ResponsesKeepTheirOrderAndIrqFollowsTheEnable) {
    reg_write(1, 2, 0x00);  // nothing enabled
    queue(ctx, 3, {0x11}, 25000);
    queue(ctx, 2, {0x22}, 0);
    run_for(30000);
    EXPECT_EQ(reg_read(1, 3) & 0x1F, 3);
    EXPECT_EQ(i_stat & irq_cdrom, 0u);
    // Enabling while INT3 is shown raises IRQ 2 at once; an enable without its bits does not.
    reg_write(1, 2, 0x04);
    EXPECT_EQ(i_stat & irq_cdrom, 0u);
    reg_write(1, 2, 0x01);
    EXPECT_NE(i_stat & irq_cdrom, 0u);
    i_stat = 0;
    reg_write(1, 2, 0x1F);
    i_stat = 0;
    ack();
    Shown second = next_response();
    EXPECT_EQ(second.level, 2);
    EXPECT_EQ(second.bytes, std::vector<u8>{0x22});
    EXPECT_EQ(cd_status_line(),
              "stat 02 mode 00 reading 0 playing 0 busy 0 pos 0 setloc 0 int flag 00 enable 1F, 0 responses pending, "
              "0 bytes waiting");
}

TEST_F(CdRegisters, DataRequestAndDma) {
    for (int i = 0; i < 2352; i++) cd_drive.sector[i] = u8(i * 7);
    reg_write(0, 3, 0x80);
    EXPECT_EQ(cd_drive.data_size, 2048u);
    EXPECT_EQ(reg_read(0, 2), u8(24 * 7));
    EXPECT_NE(reg_read(0, 0) & 0x40, 0);
    // Half read: a new request keeps the data and the position.
    for (int i = 1; i < 1024; i++) reg_read(0, 2);
    cd_drive.sector[24 + 1024] = 0xEE;
    reg_write(0, 3, 0x80);
    EXPECT_EQ(cd_drive.data_pos, 1024u);
    EXPECT_EQ(cd_dma_read(), u32(u8(1048 * 7)) | u32(u8(1049 * 7)) << 8 | u32(u8(1050 * 7)) << 16 | u32(u8(1051 * 7)) << 24);
    // Bit 7 clear empties it; with mode bit 0x20 a request gives 2,340 bytes from the header.
    reg_write(0, 3, 0x00);
    EXPECT_EQ(reg_read(0, 0) & 0x40, 0);
    cd_drive.mode = cd_mode_whole_sector;
    reg_write(0, 3, 0x80);
    EXPECT_EQ(cd_drive.data_size, 2340u);
    EXPECT_EQ(cd_dma_read(), u32(u8(12 * 7)) | u32(u8(13 * 7)) << 8 | u32(u8(14 * 7)) << 16 | u32(u8(15 * 7)) << 24);
    // DMA past the end reads zeros and stops at the end.
    for (int i = 1; i < 585; i++) cd_dma_read();
    EXPECT_EQ(cd_dma_read(), 0u);
    EXPECT_EQ(cd_drive.data_pos, 2340u);
    EXPECT_EQ(reg_read(0, 2), 0);
    EXPECT_EQ(reg_read(0, 0) & 0x40, 0);
}

TEST_F(CdRegisters, StatusTextIsPublishedByTheMainThreadForTheWatchdog) {
    cd_status_publish();
    const std::string before = cd_status_text();
    cd_drive.position = 1234;
    cd_drive.setloc_pending = true;
    EXPECT_EQ(cd_status_text(), before);  // not yet published
    // The watchdog's snapshot request is served at the main thread's next event check.
    std::string seen;
    std::thread watcher([&] {
        watchdog_snapshot(10000);
        seen = cd_status_text();
    });
    while (watchdog_request.load() == 0) std::this_thread::yield();
    ctx->deadline = 0;
    check_events(ctx);
    watcher.join();
    EXPECT_NE(seen.find("pos 1234 setloc 0 (pending) int flag"), std::string::npos) << seen;
}
