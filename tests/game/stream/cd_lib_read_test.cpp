// Reads of consecutive sectors through the library on the real drive over a
// disc image that xorriso made: the sizes each mode moves, the callbacks
// taken over and given back, and the restarts on a wrong sector, a drive
// error and a stall, up to the failure after 1,200 frames.
#include <gtest/gtest.h>

#include "game/stream/cd_reads.h"
#include "tests/game/stream/cd_lib_machine.h"

using namespace cd_test;

namespace {

constexpr u32 params = 0x80100000;
constexpr u32 result = 0x80100010;
constexpr u32 buffer = 0x80110000;
constexpr u32 end_hook = 0x80050300;
constexpr u8 poison = 0xe5;

struct Ends {
    std::vector<std::pair<u32, u32>> calls;  // a0, a1 of each end callback
};

// A started library whose reads end in a hook that records its arguments.
CpuContext* read_machine(Ends& ends) {
    CpuContext* ctx = started();
    seam_replace(end_hook, [&ends](CpuContext* c) { ends.calls.push_back({c->r[4], c->r[5]}); });
    ram_write32(read_end_callback, end_hook);
    return ctx;
}

void locate(CpuContext* ctx, u32 lba) {
    put_position(params, lba);
    ASSERT_EQ(run(ctx, cd_command_addr, 2, params, 0), 1u);
}

void poison_buffer(u32 bytes) {
    for (u32 i = 0; i < bytes; i++) ram_write8(buffer + i, poison);
}

u32 frames_now() { return ram_read32(intr::vsync_count); }

// Polls the read once per 1/8 frame until it ends: its last result.
s32 poll_to_end(CpuContext* ctx, u32 frames) {
    s32 r = 1;
    for (u32 i = 0; i < frames * 8 && r > 0; i++) {
        r = s32(run(ctx, cd_read_sync_addr, 1, result));
        if (r > 0) time_passes(ctx, frame_cycles / 8);
    }
    return r;
}

size_t count_of(const std::string& text) {
    size_t n = 0;
    for (const std::string& line : printed()) n += line.find(text) != std::string::npos;
    return n;
}

}  // namespace

TEST(CdLibRead, EachModeMovesItsWordsPerSectorAndGivesTheCallbacksBack) {
    const LibDisc& disc = lib_disc();
    struct Case {
        u32 mode;
        bool dma;
        u32 bytes;   // per sector
        u32 offset;  // into the raw sector
    };
    const Case cases[] = {
        {0x80, false, 2048, 24}, {0x00, false, 2048, 24}, {0x20, false, 2340, 12},
        {0x30, false, 2328, 12}, {0x80, true, 2048, 24},  {0x1a0, false, 2340, 12},
    };
    constexpr u32 sectors = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "mode " << c.mode << " dma " << c.dma);
        Ends ends;
        CpuContext* ctx = read_machine(ends);
        const u32 sync_before = ram_read32(sync_callback), ready_before = ram_read32(ready_callback);
        if (c.dma) EXPECT_EQ(run(ctx, cd_read_flags_set_addr, 1), 0u);
        poison_buffer(sectors * 2340 + 64);
        locate(ctx, disc.file_lba + 2);
        EXPECT_EQ(run(ctx, cd_read_addr, sectors, buffer, c.mode), 1u);
        EXPECT_EQ(ram_read32(read_sector_words), c.bytes / 4);
        EXPECT_EQ(ram_read32(read_mode), c.mode | 0x20);
        EXPECT_EQ(ram_read32(ready_callback), cd_read_ready_callback_addr);
        EXPECT_EQ(ram_read32(sync_callback), 0u);
        EXPECT_EQ(cd_drive.mode, u8(c.mode | 0x20));
        EXPECT_EQ(poll_to_end(ctx, 200), 0);
        for (u32 s = 0; s < sectors; s++) {
            u8 raw[raw_sector_size];
            ASSERT_EQ(read_raw_sector(disc.file_lba + 2 + s, raw), RawRead::ok);
            for (u32 i = 0; i < c.bytes; i++)
                ASSERT_EQ(ram_read8(buffer + s * c.bytes + i), raw[c.offset + i]) << "sector " << s << " byte " << i;
        }
        EXPECT_EQ(ram_read8(buffer + sectors * c.bytes), poison);
        if (c.bytes == 2048)  // the file's own bytes
            for (u32 i = 0; i < sectors * 2048; i++) ASSERT_EQ(ram_read8(buffer + i), disc.file[2 * 2048 + i]) << i;
        EXPECT_EQ(ends.calls, (std::vector<std::pair<u32, u32>>{{2, ready_response}}));
        EXPECT_EQ(ram_read32(sync_callback), sync_before);
        EXPECT_EQ(ram_read32(ready_callback), ready_before);
        if (c.dma) EXPECT_EQ(run(ctx, cd_dma_callback_set_addr, 0), 0u);
        EXPECT_EQ(ram_read8(last_command), 9u);  // paused
        time_passes(ctx, frame_cycles * 4);
        EXPECT_EQ(cd_drive.position, disc.file_lba + 2 + sectors);  // no further sector read
        EXPECT_EQ(count_of("read retry"), 0u);
    }
}

TEST(CdLibRead, ZeroSectorsEndAtTheFirstDataReady) {
    const LibDisc& disc = lib_disc();
    Ends ends;
    CpuContext* ctx = read_machine(ends);
    poison_buffer(16);
    locate(ctx, disc.file_lba);
    EXPECT_EQ(run(ctx, cd_read_addr, 0, buffer, 0x80), 0u);
    EXPECT_EQ(run(ctx, cd_read_sync_addr, 1, result), 0u);
    EXPECT_TRUE(ends.calls.empty());
    time_passes(ctx, frame_cycles * 2);
    EXPECT_EQ(ends.calls, (std::vector<std::pair<u32, u32>>{{2, ready_response}}));
    EXPECT_EQ(ram_read8(last_command), 9u);
    EXPECT_EQ(ram_read8(buffer), poison);
    EXPECT_EQ(ram_read32(ready_callback), cd_ready_event_deliver_addr);
}

TEST(CdLibRead, AWrongSectorRestartsFromTheFirstAtTheSetPosition) {
    const LibDisc& disc = lib_disc();
    Ends ends;
    CpuContext* ctx = read_machine(ends);
    poison_buffer(4 * 2048 + 4);
    locate(ctx, disc.file_lba);
    put_position(last_pos, disc.file_lba + 1);  // the library expects the next sector
    EXPECT_EQ(run(ctx, cd_read_addr, 4, buffer, 0x80), 1u);
    EXPECT_EQ(ram_read32(read_next_sector), disc.file_lba + 1);
    EXPECT_EQ(poll_to_end(ctx, 200), 0);
    EXPECT_EQ(count_of("wrong sector"), 1u);
    EXPECT_EQ(count_of("read retry"), 1u);
    for (u32 i = 0; i < 4 * 2048; i++) ASSERT_EQ(ram_read8(buffer + i), disc.file[2048 + i]) << i;
    EXPECT_EQ(ram_read8(buffer + 4 * 2048), poison);
    EXPECT_EQ(ends.calls.size(), 1u);
}

TEST(CdLibRead, ADriveErrorRestartsAtOnceAndTheReadFailsAfter1200Frames) {
    Ends ends;
    CpuContext* ctx = read_machine(ends);
    const u32 last = u32(disc_end - 1);
    locate(ctx, last);  // the second sector lies past the disc's end
    const u32 start = frames_now();
    EXPECT_EQ(run(ctx, cd_read_addr, 2, buffer, 0x80), 1u);
    time_passes(ctx, frame_cycles * 30);
    // Restarted from the interrupt, without a poll.
    EXPECT_GE(count_of("read retry"), 2u);
    EXPECT_TRUE(ends.calls.empty());
    EXPECT_GT(s32(run(ctx, cd_read_sync_addr, 1, result)), 0);
    while (frames_now() - start < 1199) time_passes(ctx, frame_cycles);
    EXPECT_TRUE(ends.calls.empty());
    time_passes(ctx, frame_cycles * 4);
    EXPECT_EQ(ends.calls, (std::vector<std::pair<u32, u32>>{{5, ready_response}}));
    EXPECT_EQ(s32(run(ctx, cd_read_sync_addr, 1, result)), -1);
    EXPECT_EQ(ram_read32(ready_callback), cd_ready_event_deliver_addr);
    EXPECT_EQ(ram_read8(last_command), 9u);
}

TEST(CdLibRead, ASixtyOneFrameStallIsRestartedByThePoll) {
    const LibDisc& disc = lib_disc();
    Ends ends;
    CpuContext* ctx = read_machine(ends);
    locate(ctx, disc.file_lba);
    const u32 start = frames_now();
    EXPECT_EQ(run(ctx, cd_read_addr, 6, buffer, 0x80), 1u);
    while (ram_read32(read_remaining) == 6) time_passes(ctx, 2000);
    // The drive paused behind the library's back: no further sector comes.
    bus_write(ctx, 0x1f801800, 0, 1);
    bus_write(ctx, 0x1f801801, 9, 1);
    time_passes(ctx, frame_cycles / 8);
    const u32 left = ram_read32(read_remaining);
    EXPECT_GT(left, 0u);
    EXPECT_LT(left, 6u);
    poison_buffer(6 * 2048);
    u32 restarted_at = 0;
    for (u32 f = 0; f < 70 && restarted_at == 0; f++) {
        const u32 r = run(ctx, cd_read_sync_addr, 1, result);
        if (count_of("read retry") == 1) {
            restarted_at = frames_now() - start;
            EXPECT_EQ(r, 6u);  // the count, not what remained
        } else {
            EXPECT_EQ(r, left);
        }
        time_passes(ctx, frame_cycles);
    }
    EXPECT_GE(restarted_at, 61u);
    EXPECT_LE(restarted_at, 62u);
    EXPECT_EQ(poll_to_end(ctx, 100), 0);
    // Read again from the first sector into the buffer's start.
    for (u32 i = 0; i < 6 * 2048; i++) ASSERT_EQ(ram_read8(buffer + i), disc.file[i]) << i;
    EXPECT_EQ(ram_read32(read_write_ptr), buffer + 6 * 2048);
    EXPECT_EQ(ram_read32(read_next_sector), disc.file_lba + 6);
    EXPECT_EQ(count_of("read retry"), 1u);
    EXPECT_EQ(ends.calls.size(), 1u);
}

TEST(CdLibRead, AWaitForAReadThatKeepsFailingReturnsAfter1201Frames) {
    Ends ends;
    CpuContext* ctx = read_machine(ends);
    locate(ctx, u32(disc_end - 1));
    const u32 start = frames_now();
    EXPECT_EQ(run(ctx, cd_read_addr, 3, buffer, 0x80), 1u);
    EXPECT_EQ(s32(run(ctx, cd_read_sync_addr, 0, result)), -1);
    const u32 waited = frames_now() - start;
    EXPECT_GE(waited, 1201u);
    EXPECT_LE(waited, 1202u);
    EXPECT_GE(count_of("read retry"), 100u);  // retried all along
    EXPECT_EQ(s32(run(ctx, cd_read_sync_addr, 1, result)), -1);
}

TEST(CdLibRead, AnOpenShellFailsTheStartUntilTheDriveReportsItClosed) {
    const LibDisc& disc = lib_disc();
    Ends ends;
    CpuContext* ctx = read_machine(ends);
    locate(ctx, disc.file_lba);
    ram_write32(last_status, ram_read32(last_status) | 0x10);
    EXPECT_EQ(run(ctx, cd_read_addr, 2, buffer, 0x80), 0u);
    EXPECT_EQ(s32(ram_read32(read_remaining)), -1);
    EXPECT_EQ(ram_read32(ready_callback), 0u);
    time_passes(ctx, frame_cycles);
    EXPECT_EQ(ram_read32(last_status) & 0x10, 0u);  // the status poll saw it closed
    EXPECT_EQ(poll_to_end(ctx, 100), 0);
    for (u32 i = 0; i < 2 * 2048; i++) ASSERT_EQ(ram_read8(buffer + i), disc.file[i]) << i;
    EXPECT_EQ(ends.calls.size(), 1u);
}

TEST(CdLibRead, AnAbortPutsTheCallbacksBackWithoutTheEndCallback) {
    const LibDisc& disc = lib_disc();
    Ends ends;
    CpuContext* ctx = read_machine(ends);
    locate(ctx, disc.file_lba);
    EXPECT_EQ(run(ctx, cd_read_addr, 100, buffer, 0x80), 1u);
    time_passes(ctx, frame_cycles / 2);
    EXPECT_GT(s32(ram_read32(read_remaining)), 0);
    EXPECT_EQ(run(ctx, cd_read_abort_addr), 1u);
    EXPECT_EQ(ram_read32(read_remaining), 0u);
    EXPECT_EQ(ram_read32(ready_callback), cd_ready_event_deliver_addr);
    EXPECT_EQ(ram_read32(sync_callback), cd_sync_event_deliver_addr);
    time_passes(ctx, frame_cycles * 4);
    EXPECT_TRUE(ends.calls.empty());
    EXPECT_EQ(run(ctx, cd_read_sync_addr, 1, result), 0u);
}
