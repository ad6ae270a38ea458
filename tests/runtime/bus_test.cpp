#include <gtest/gtest.h>

#include "devices/cdrom.h"
#include "devices/cdrom_state.h"
#include "devices/dma.h"
#include "runtime/bus.h"
#include "runtime/events.h"
#include "runtime/kit.h"
#include "runtime/log.h"
#include "runtime/speculative_run.h"
#include "runtime/timers.h"
#include "tests/support/machine.h"

namespace {

// Captures what the log writes to standard error while `body` runs.
template <class F>
std::string logged(u32 mask, F body) {
    u32 saved = log_mask;
    log_mask = mask;
    testing::internal::CaptureStderr();
    body();
    std::string out = testing::internal::GetCapturedStderr();
    log_mask = saved;
    return out;
}

}  // namespace

TEST(Bus, NarrowWritesIntoTheRegisterGroupMergeWithoutAcknowledging) {
    struct Case {
        const char* what;
        u32 addr, value, width;
        u32 i_stat_before, dicr_before;
        u32 i_stat_after, i_mask_after, dicr_after;
    };
    const Case cases[] = {
        // The zeros of the written halfword acknowledge bits 8-11; the upper half acknowledges nothing.
        {"I_STAT halfword", 0x1F801070, 0x00FF, 2, 0x0F01, 0, 0x0001, 0x700, 0},
        {"I_STAT high byte", 0x1F801071, 0x00, 1, 0x0F01, 0, 0x0001, 0x700, 0},
        {"I_MASK low byte", 0x1F801074, 0x0D, 1, 0, 0, 0, 0x70D, 0},
        // DICR bits 16-23: channel 2 enabled with the master enable; pending flag 26 survives and sets bit 31.
        {"DICR enables byte", 0x1F8010F6, 0x84, 1, 0, 0x04000000, 0x08, 0x700, 0x84840000},
        {"DICR low half", 0xBF8010F4, 0x803F, 2, 0, 0x04000000, 0x08, 0x700, 0x8400803F},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = test_machine_reset();
        i_stat = c.i_stat_before;
        i_mask = 0x700;
        dma.dicr = c.dicr_before;
        bus_write(ctx, c.addr, c.value, c.width);
        EXPECT_EQ(i_stat, c.i_stat_after) << c.what;
        EXPECT_EQ(i_mask, c.i_mask_after) << c.what;
        EXPECT_EQ(dma.dicr, c.dicr_after) << c.what;
    }
}

TEST(Bus, NarrowReadsShiftTheRegisterWord) {
    CpuContext* ctx = test_machine_reset();
    i_stat = 0x0483;
    dma.dicr = 0x84830000;
    root_counters[1].target = 0xBEEF;
    EXPECT_EQ(bus_read(ctx, 0x1F801071, 1), 0x04u);
    EXPECT_EQ(bus_read(ctx, 0x1F8010F6, 2), 0x8483u);
    EXPECT_EQ(bus_read(ctx, 0x1F8010F7, 1), 0x84u);
    EXPECT_EQ(bus_read(ctx, 0x1F801118, 2), 0xBEEFu);
    EXPECT_EQ(bus_read(ctx, 0x1F801119, 1), 0xBEu);
    // Halfword write to a counter's target through the merge.
    bus_write(ctx, 0x1F80111A, 0x1234, 2);
    EXPECT_EQ(root_counters[1].target, 0xBEEFu);  // the target keeps 16 bits
    bus_write(ctx, 0x1F801118, 0x1234, 2);
    EXPECT_EQ(root_counters[1].target, 0x1234u);
}

TEST(Bus, FixedRowsAndStoredWords) {
    CpuContext* ctx = test_machine_reset();
    ram_size_register = 0xB88;
    struct Case {
        u32 addr, width, value;
    };
    const Case reads[] = {
        {0x1F000084, 4, 0xFFFFFFFF},  // expansion 1
        {0xBFC00000, 4, 0},           // BIOS ROM
        {0x1F802020, 4, 0},           // expansion 2 reads as unmapped
        {0xFFFE0130, 4, 0},           // cache control
        {0x1F801060, 4, 0xB88},       // RAM size
        {0x1F801811, 1, 0},           // inside the GPU port word: unmapped
    };
    for (const Case& c : reads) EXPECT_EQ(bus_read(ctx, c.addr, c.width), c.value) << std::hex << c.addr;

    // Memory control: any width stores and reads the whole word.
    bus_write(ctx, 0x1F801009, 0x1F000000, 1);
    EXPECT_EQ(memory_control[2], 0x1F000000u);
    EXPECT_EQ(bus_read(ctx, 0x1F80100A, 2), 0x1F000000u);
    bus_write(ctx, 0x1F801060, 0x00000888, 4);
    EXPECT_EQ(ram_size_register, 0x888u);
}

TEST(Bus, UnmappedAccessesAreLoggedUnderMem) {
    CpuContext* ctx = test_machine_reset();
    std::string out = logged(1u << log_mem, [&] {
        bus_read(ctx, 0x1F802020, 4);
        bus_write(ctx, 0x1F802041, 0x55, 1);    // expansion 2: ignored, not logged
        bus_write(ctx, 0x1F000010, 0xAB, 2);    // expansion 1 write: unmapped
        bus_write(ctx, 0xFFFE0130, 0x804, 4);   // dropped, not logged
    });
    EXPECT_NE(out.find("[mem] unhandled read32 1F802020"), std::string::npos) << out;
    EXPECT_NE(out.find("[mem] unhandled write16 1F000010 = 000000AB"), std::string::npos) << out;
    EXPECT_EQ(out.find("1F802041"), std::string::npos) << out;
    EXPECT_EQ(out.find("FFFE0130"), std::string::npos) << out;
    EXPECT_EQ(logged(0, [&] { bus_read(ctx, 0x1F802020, 4); }), "");
}

TEST(Bus, CdRomRegistersReadOnceOrTwice) {
    CpuContext* ctx = test_machine_reset();
    // The drive's Test command 20h answers four bytes: 94 09 19 C0.
    bus_write(ctx, 0x1F801802, 0x20, 1);
    bus_write(ctx, 0xBF801801, 0x1219, 1);  // only the low byte reaches the drive
    ctx->cycles += 25000;
    cd_response_event(ctx);
    EXPECT_EQ(bus_read(ctx, 0x1F801801, 4), 0x0994u);  // two bytes of the same register
    EXPECT_EQ(bus_read(ctx, 0x1F801801, 2), 0xC019u);
    EXPECT_EQ(bus_read(ctx, 0x1F801801, 1), 0x00u);    // the response is used up
    EXPECT_EQ(bus_read(ctx, 0x1F801800, 1), 0x18u);    // index 0, parameter FIFO empty and not full
}

TEST(Bus, SpeculativeRunDropsAndCountsCdMdecAndSpuWrites) {
    CpuContext* ctx = test_machine_reset();
    speculative_run_begin(ctx, 10'000);
    bus_write(ctx, 0x1F801DA8, 0x1234, 2);      // SPU
    bus_write(ctx, 0x1F801C00, 0x12345678, 4);  // SPU, one write of two halves
    bus_write(ctx, 0x1F801801, 0x19, 1);        // CD-ROM
    bus_write(ctx, 0x1F801820, 0x30000000, 4);  // MDEC
    bus_write(ctx, 0x1F801074, 0x0C, 4);        // interrupts still apply
    bus_write(ctx, 0x1F801000, 0x1F000000, 4);  // memory control still applies
    EXPECT_TRUE(cd_drive.queue.empty());
    EXPECT_FALSE(cd_drive.busy);
    EXPECT_EQ(i_mask, 0x0Cu);
    EXPECT_EQ(memory_control[0], 0x1F000000u);
    EXPECT_EQ(speculative_run_end(ctx), 4u);
    EXPECT_EQ(i_mask, 0u);  // restored with the run's snapshot

    // Outside a run the CD-ROM write goes through.
    bus_write(ctx, 0x1F801801, 0x19, 1);
    EXPECT_EQ(cd_drive.queue.size(), 1u);
    EXPECT_TRUE(cd_drive.busy);
}

TEST(Bus, ReadCstring) {
    test_machine_reset();
    const char text[] = "KZRT_417.26;1";
    std::memcpy(ram + 0x1000, text, sizeof text);
    std::memcpy(scratchpad + 0x3F0, "pad", 4);
    EXPECT_EQ(read_cstring(0x80001000, 64), "KZRT_417.26;1");
    EXPECT_EQ(read_cstring(0xA0001000, 4), "KZRT");  // stops after max_len without a zero
    EXPECT_EQ(read_cstring(0x80001000, 0), "");
    EXPECT_EQ(read_cstring(0x1F8003F0, 64), "pad");
    EXPECT_EQ(read_cstring(0x1F802000, 8), "");  // unmapped bytes read as zero
}
