// Sound-RAM transfers through the data port and by DMA channel 4, the
// completion routine, the address conversions and the register utilities, on
// the real SPU, DMA and interrupt library.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/spu_lib1/spu_access.h"
#include "game/spu_lib1/spu_transfer.h"
#include "runtime/bus.h"
#include "tests/game/spu_lib1/spu_lib_machine.h"
#include "tests/support/call_trace.h"

using namespace spu_test;

namespace {

constexpr u32 source = 0x80120000;
constexpr u32 destination = 0x80130000;

void source_pattern(u32 bytes) {
    for (u32 i = 0; i < bytes; i++) ram_write8(source + i, u8(i * 7 + 1));
}

int calls_of(u32 target) {
    int n = 0;
    for (const TracedCall& c : call_trace()) n += c.target == target;
    return n;
}

const BiosEvent& transfer_event() { return bios.events[ram_read32(spu_transfer_event) & 0xFFFF]; }

void transfer_addr(u32 units) { ram_write16(spu_transfer_addr, units); }

}  // namespace

TEST(SpuDataportWrite, ChunksOf64BytesWithTheLastHalfwordWhole) {
    struct Case {
        u32 count;
        u32 chunks;
        u32 written;  // bytes that reach sound RAM
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 2}, {65, 2, 66}, {130, 3, 130}};
    for (const Case& c : cases) {
        CpuContext* ctx = started();
        source_pattern(200);
        std::fill(spu.ram + 0x2000, spu.ram + 0x2100, 0xEE);
        transfer_addr(0x400);
        call_trace_start();
        run(ctx, spu_dataport_write_addr, source, c.count);
        EXPECT_EQ(calls_of(spu_delay_addr), int(1 + 3 * c.chunks)) << c.count;
        for (u32 i = 0; i < c.written; i++) ASSERT_EQ(spu.ram[0x2000 + i], u8(i * 7 + 1)) << c.count << " " << i;
        EXPECT_EQ(spu.ram[0x2000 + c.written], 0xEE) << c.count;
        EXPECT_EQ(spu_register(reg::transfer_addr), 0x400u);
        EXPECT_EQ(spu_register(reg::control) & 0x30, 0u);
        EXPECT_TRUE(printed().empty()) << c.count;
    }
}

TEST(SpuDataportWrite, FinalWaitComparesTheWholeStatusWithItsValueAtEntry) {
    struct Case {
        u16 control;      // at entry
        bool irq_line;    // the IRQ address on the written line
        bool reported;
    };
    const Case cases[] = {
        {0xC000, false, false},
        {0xC020, false, true},  // transfer mode at entry: cleared at the end
        {0xC040, true, true},   // the interrupt flag rises during the transfer
        {0xC040, false, false},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = started();
        spu_write(ctx, spu_io + reg::control, c.control);
        spu_write(ctx, spu_io + 0x1A4, c.irq_line ? 0x400 : 0x800);
        transfer_addr(0x400);
        run(ctx, spu_dataport_write_addr, source, 32);
        EXPECT_EQ(printed(), c.reported ? std::vector<std::string>{"port end gave up\n"} : std::vector<std::string>{})
            << std::hex << c.control;
    }
}

TEST(SpuDmaControl, StartsWholeBlocksFromTheCallersSlots) {
    struct Case {
        u32 bytes;
        u32 blocks;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {64, 1}, {65, 2}};
    for (const Case& c : cases) {
        CpuContext* ctx = started();
        source_pattern(256);
        std::fill(spu.ram + 0x3000, spu.ram + 0x3100, 0xEE);
        u32 sp = ctx->r[29];
        EXPECT_EQ(run(ctx, spu_dma_control_addr, 2, 0x3000), 0u);
        EXPECT_EQ(run(ctx, spu_dma_control_addr, 1), 0u);
        EXPECT_EQ(spu_register(reg::control) & 0x30, 0x20u);
        EXPECT_EQ(run(ctx, spu_dma_control_addr, 3, source, c.bytes, 0x77), 0u);
        // The variable list went to the caller's argument slots.
        EXPECT_EQ(ram_read32(sp + 0), 3u);
        EXPECT_EQ(ram_read32(sp + 4), source);
        EXPECT_EQ(ram_read32(sp + 8), c.bytes);
        EXPECT_EQ(ram_read32(sp + 12), 0x77u);
        EXPECT_EQ(ram_read32(spu_dma_blocks), c.blocks) << c.bytes;
        EXPECT_EQ(ram_read32(spu_dma_ram_addr), source);
        EXPECT_EQ(dma.ch[4].chcr, 0x01000201u);
        for (u32 i = 0; i < 64 * c.blocks; i++) ASSERT_EQ(spu.ram[0x3000 + i], u8(i * 7 + 1)) << i;
        EXPECT_EQ(spu.ram[0x3000 + 64 * c.blocks], 0xEE) << c.bytes;
        EXPECT_EQ(memory_control[5] & 0x2F000000, 0x20000000u);  // write timing
        time_passes(ctx, 200);
        EXPECT_EQ(dma.ch[4].chcr, 0x00000201u);
        EXPECT_EQ(transfer_event().status, u32(event_ready));
    }
}

TEST(SpuDmaControl, PrepareAndStartStepsGiveUpWithMinusTwo) {
    CpuContext* ctx = started();
    // The register holds 0x200 while the word says 0x300: prepare never sees it.
    transfer_addr(0x300);
    u16 control = spu_register(reg::control);
    EXPECT_EQ(run(ctx, spu_dma_control_addr, 0), 0xFFFFFFFEu);
    EXPECT_EQ(ram_read32(spu_dma_dir), 1u);
    EXPECT_EQ(spu_register(reg::control), control);
    // The mode field does not hold the prepared read: nothing starts.
    EXPECT_EQ(run(ctx, spu_dma_control_addr, 3, destination, 64), 0xFFFFFFFEu);
    EXPECT_EQ(dma.ch[4].chcr, 0u);
    EXPECT_EQ(run(ctx, spu_dma_control_addr, 7, 1, 2), 0u);  // no such command
    EXPECT_TRUE(printed().empty());
}

TEST(SpuAddrConvert, RoundsUpWhereTheTransferAddressDropsLowBits) {
    CpuContext* ctx = started();
    EXPECT_EQ(run(ctx, spu_dma_control_addr, 2, 0x1007), 0u);
    EXPECT_EQ(ram_read16(spu_transfer_addr), 0x200u);
    EXPECT_EQ(spu_register(reg::transfer_addr), 0x200u);
    struct Case {
        u32 round;
        u32 unit;
        u32 slot;
        u32 address;
        u32 result;
    };
    const Case cases[] = {
        {2, 8, 0xFFFFFFFF, 0x1007, 0x201}, {2, 8, 0xFFFFFFFE, 0x1000, 0x1000}, {2, 8, 0xFFFFFFFE, 0x1001, 0x1008},
        {0, 8, 0xFFFFFFFF, 0x1007, 0x200}, {2, 8, 3, 0x2000, 0x2000},
        {2, 0, 0xFFFFFFFE, 0x1007, 0x1000},  // divide by zero: remainder = the address
    };
    for (const Case& c : cases) {
        ram_write32(spu_addr_round, c.round);
        ram_write32(spu_addr_unit, c.unit);
        EXPECT_EQ(run(ctx, spu_addr_convert_addr, c.slot, c.address), c.result) << std::hex << c.address;
    }
    EXPECT_EQ(spu_register(reg::voice(0) + reg::voice_start), 0x400u);
}

TEST(SpuRegGet, RawOrAsAByteAddress) {
    CpuContext* ctx = started();
    spu_write(ctx, spu_io + reg::transfer_addr, 0x0123);
    EXPECT_EQ(run(ctx, spu_reg_get_addr, 0xD3, 0xFFFFFFFF), 0x0123u);
    EXPECT_EQ(run(ctx, spu_reg_get_addr, 0xD3, 0), 0x0918u);
}

TEST(SpuDmaPrioritySet, SetsChannelFoursPriorityAndKeepsItsEnable) {
    CpuContext* ctx = started();
    for (u32 flag : {1u, 0u}) {
        dma.dpcr = 0x000B0000;
        run(ctx, spu_dma_priority_set_addr, flag);
        EXPECT_EQ(dma.dpcr, flag ? 0x000B0000u : 0x000D0000u);
        dma.dpcr = 0x07654321;
        run(ctx, spu_dma_priority_set_addr, flag);
        EXPECT_EQ(dma.dpcr, flag ? 0x07634321u : 0x07654321u);
    }
}

TEST(SpuDmaTiming, SetsTheTimingFieldAndBit29AndKeepsTheRest) {
    CpuContext* ctx = started();
    struct Case {
        u32 before, read, write;
    };
    const Case cases[] = {
        {0x0F000000, 0x22000000, 0x20000000},
        {0x2F12ABCD, 0x2212ABCD, 0x2012ABCD},
        {0xC0000001, 0xE2000001, 0xE0000001},
    };
    for (const Case& c : cases) {
        memory_control[5] = c.before;
        EXPECT_EQ(run(ctx, spu_dma_timing_read_addr), c.read);
        EXPECT_EQ(memory_control[5], c.read);
        memory_control[5] = c.before;
        EXPECT_EQ(run(ctx, spu_dma_timing_write_addr), c.write);
        EXPECT_EQ(memory_control[5], c.write);
    }
}

TEST(SpuDmaComplete, DelaysOnlyAfterAWriteAndDeliversTheEventOnce) {
    for (u32 dir : {0u, 1u}) {
        CpuContext* ctx = started();
        ram_write32(spu_dma_dir, dir);
        spu_write(ctx, spu_io + reg::control, 0xC030);
        call_trace_start();
        run(ctx, spu_dma_complete_addr);
        EXPECT_EQ(calls_of(spu_delay_addr), dir == 0 ? 1 : 0);
        EXPECT_EQ(spu_register(reg::control), 0xC000u);
        int delivered = 0;
        for (const TracedCall& c : call_trace())
            if (c.target == 0xB0 && c.function == 0x07) {
                delivered++;
                EXPECT_EQ(c.a[0], transfer_event_class);
                EXPECT_EQ(c.a[1], transfer_event_spec);
            }
        EXPECT_EQ(delivered, 1);
        EXPECT_EQ(transfer_event().status, u32(event_ready));
    }
}

TEST(SpuRamWrite, ByDmaEndedByTheChannelsCompletionAndReadBack) {
    CpuContext* ctx = started();
    source_pattern(256);
    transfer_addr(0x600);  // byte 0x3000
    EXPECT_EQ(run(ctx, spu_ram_write_addr, source, 200), 200u);
    for (u32 i = 0; i < 256; i++) ASSERT_EQ(spu.ram[0x3000 + i], u8(i * 7 + 1)) << i;  // whole blocks
    EXPECT_EQ(transfer_event().status, u32(event_enabled));
    EXPECT_EQ(spu_register(reg::control) & 0x30, 0x20u);
    time_passes(ctx, 2000);  // the completion, 16 cycles and one a word later
    EXPECT_EQ(transfer_event().status, u32(event_ready));
    EXPECT_EQ(spu_register(reg::control) & 0x30, 0u);

    // Reading goes by DMA whatever the transfer mode.
    ram_write32(spu_transfer_mode, 1);
    EXPECT_EQ(run(ctx, spu_ram_read_addr, destination, 128), 128u);
    for (u32 i = 0; i < 128; i++) ASSERT_EQ(ram_read8(destination + i), u8(i * 7 + 1)) << i;
    EXPECT_EQ(ram_read32(spu_dma_dir), 1u);
    EXPECT_EQ(memory_control[5] & 0x2F000000, 0x22000000u);  // read timing
}

TEST(SpuRamWrite, AnyTransferModeButZeroGoesThroughTheDataPort) {
    for (u32 mode : {1u, 2u, 0x80000000u}) {
        CpuContext* ctx = started();
        source_pattern(64);
        transfer_addr(0x600);
        ram_write32(spu_transfer_mode, mode);
        call_trace_start();
        EXPECT_EQ(run(ctx, spu_ram_write_addr, source, 64), 64u);
        EXPECT_EQ(calls_of(spu_dataport_write_addr), 1);
        EXPECT_EQ(calls_of(spu_dma_control_addr), 0);
        EXPECT_EQ(dma.ch[4].chcr, 0u);
        for (u32 i = 0; i < 64; i++) ASSERT_EQ(spu.ram[0x3000 + i], u8(i * 7 + 1)) << i;
    }
}

TEST(SpuRamReadBlocks, ReadsWholeBlocksWithoutRecordingThem) {
    CpuContext* ctx = started();
    for (u32 i = 0; i < 192; i++) spu.ram[0x4000 + i] = u8(i ^ 0x5A);
    ram_write32(spu_dma_ram_addr, 0x1234);
    ram_write32(spu_dma_blocks, 0x55);
    EXPECT_EQ(run(ctx, spu_ram_read_blocks_addr, destination, 0x800, 3), 1u);
    for (u32 i = 0; i < 192; i++) ASSERT_EQ(ram_read8(destination + i), u8(i ^ 0x5A)) << i;
    EXPECT_EQ(ram_read32(spu_dma_dir), 1u);
    EXPECT_EQ(ram_read32(spu_dma_ram_addr), 0x1234u);
    EXPECT_EQ(ram_read32(spu_dma_blocks), 0x55u);
    EXPECT_EQ(ram_read16(spu_transfer_addr), 0x200u);
    time_passes(ctx, 2000);
    EXPECT_EQ(transfer_event().status, u32(event_ready));
}
