// Register access, the busy wait, the completion routine's setter, and the
// library's start-up and shut-down on the real SPU, DMA and BIOS events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "game/spu_lib1/spu_access.h"
#include "game/spu_lib1/spu_init.h"
#include "game/spu_lib1/spu_transfer.h"
#include "game/startup/bios_stubs.h"
#include "game/startup/intr_callbacks.h"
#include "runtime/test_seam.h"
#include "tests/game/spu_lib1/spu_lib_machine.h"
#include "tests/support/call_trace.h"

using namespace spu_test;

namespace {

u32 dma_callback() { return ram_read32(intr::dma_callbacks + 4 * 4); }

int transfer_events_open() {
    int n = 0;
    for (const BiosEvent& e : bios.events)
        n += e.in_use && e.event_class == transfer_event_class && e.spec == transfer_event_spec;
    return n;
}

// The targets of the calls a run made, in order, of the routines in `of`.
std::vector<u32> calls_among(const std::set<u32>& of) {
    std::vector<u32> out;
    for (const TracedCall& c : call_trace()) {
        u32 t = c.target == 0xB0 ? 0xB000 + c.function : c.target;
        if (of.count(t)) out.push_back(t);
    }
    return out;
}

}  // namespace

TEST(SpuRegSet, WritesTheRegisterOfTheIndexShiftedOnRequest) {
    CpuContext* ctx = started();
    struct Case {
        u32 index, value, shift_flag, offset, written;
    };
    const Case cases[] = {
        {0xD1, 0x12345, 0, 0x1A2, 0x2345},
        {0xD1, 0x12345, 1, 0x1A2, 0x2468},  // shifted by spu_addr_shift, 3
        {8 * 5 + 2, 0xABCD1000, 0, 0x54, 0x1000},  // voice 5's pitch
        {0xD3, 0x4008, 1, 0x1A6, 0x0801},
    };
    for (const Case& c : cases) {
        run(ctx, spu_reg_set_addr, c.index, c.value, c.shift_flag);
        EXPECT_EQ(spu_register(c.offset), c.written) << std::hex << c.index;
    }
}

TEST(SpuDelay, RunsItsSixtyPassesInItsOwnFrameOnly) {
    CpuContext* ctx = started();
    std::vector<u8> before(ram, ram + ram_size);
    u32 sp = ctx->r[kit::sp];
    u64 cycles = ctx->cycles;
    run(ctx, spu_delay_addr);
    EXPECT_EQ(ctx->r[kit::sp], sp);
    u32 product = 13;
    for (int i = 0; i < 60; i++) product *= 13;
    std::vector<u8> after(ram, ram + ram_size);
    std::vector<u32> frame_words;
    for (u32 a = 0; a < ram_size; a += 4) {
        u32 x, y;
        std::memcpy(&x, &before[a], 4);
        std::memcpy(&y, &after[a], 4);
        if (x != y) frame_words.push_back(y);
        if (x != y) EXPECT_LT(a, sp & 0x1FFFFF) << std::hex << a;
        if (x != y) EXPECT_GE(a, (sp & 0x1FFFFF) - 64) << std::hex << a;
    }
    std::sort(frame_words.begin(), frame_words.end());
    EXPECT_EQ(frame_words, (std::vector<u32>{60, product}));
    EXPECT_GT(ctx->cycles - cycles, 60u * 2 * 8);  // every pass ran on the machine
}

TEST(SpuDmaCallbackSet, InstallsReplacesAndRemovesChannelFoursRoutine) {
    CpuContext* ctx = machine();
    EXPECT_EQ(run(ctx, spu_dma_callback_set_addr, 0x80050000), 0u);
    EXPECT_EQ(dma_callback(), 0x80050000u);
    EXPECT_NE(dma.dicr & (1u << 20), 0u);
    dma.dicr = 0x00900000;
    EXPECT_EQ(run(ctx, spu_dma_callback_set_addr, 0x80050000), 0x80050000u);  // already installed
    EXPECT_EQ(dma.dicr, 0x00900000u);
    EXPECT_EQ(run(ctx, spu_dma_callback_set_addr, 0), 0x80050000u);
    EXPECT_EQ(dma_callback(), 0u);
    EXPECT_EQ(dma.dicr & (1u << 20), 0u);
}

TEST(SpuInit, ResetsTheSpuSilentlyAndSetsUpTheCompletionAndTheEvent) {
    CpuContext* ctx = machine();
    u32 dpcr = dma.dpcr;
    for (u32 a = spu_voice_sample_note; a < spu_voice_sample_note + 48; a += 2) ram_write16(a, 0x1234);
    ram_write32(spu_transfer_mode, 1);
    ram_write32(spu_ram_table, 0x801056e8);
    spu_write(ctx, spu_io + 0x1B0, 0x7FFF);  // CD volume
    call_trace_start();
    run(ctx, spu_init_addr);

    // The order of the start-up's steps.
    EXPECT_EQ(calls_among({intr_callbacks_init_addr, spu_hw_reset_addr, spu_dataport_write_addr,
                           spu_events_open_addr, spu_dma_callback_set_addr, 0xB008, 0xB00C, spu_reg_set_addr}),
              (std::vector<u32>{intr_callbacks_init_addr, spu_hw_reset_addr, spu_dataport_write_addr,
                                spu_events_open_addr, spu_dma_callback_set_addr, 0xB008, 0xB00C, spu_reg_set_addr}));

    // Channel 4 enabled at priority 3 and above, the other channels as they were.
    EXPECT_EQ(dma.dpcr, dpcr | 0xB0000);
    // The completion routine and the event.
    EXPECT_EQ(ram_read32(spu_events_installed), 1u);
    EXPECT_EQ(dma_callback(), spu_dma_complete_addr);
    u32 event = ram_read32(spu_transfer_event);
    ASSERT_EQ(event & 0xFFFF0000, 0xF1000000u);
    const BiosEvent& e = bios.events[event & 0xFFFF];
    EXPECT_TRUE(e.in_use);
    EXPECT_EQ(e.event_class, transfer_event_class);
    EXPECT_EQ(e.spec, transfer_event_spec);
    EXPECT_EQ(e.mode, transfer_event_mode);
    EXPECT_EQ(e.handler, 0u);
    EXPECT_EQ(e.status, u32(event_enabled));

    // Sound RAM at 0x1000 holds the reset block; every voice plays it silently.
    for (u32 i = 0; i < 16; i++) EXPECT_EQ(spu.ram[0x1000 + i], reset_block_bytes[i]) << i;
    for (u32 v = 0; v < 24; v++) {
        EXPECT_EQ(spu_register(16 * v + 0x0), 0u);
        EXPECT_EQ(spu_register(16 * v + 0x2), 0u);
        EXPECT_EQ(spu_register(16 * v + 0x4), 0x3FFFu) << v;
        EXPECT_EQ(spu_register(16 * v + 0x6), 0x200u) << v;
        EXPECT_EQ(spu_register(16 * v + 0x8), 0u);
        EXPECT_EQ(spu_register(16 * v + 0xA), 0u);
        // Keyed on (playing the block at 0x1000), then off.
        EXPECT_EQ(spu.voices.block_address[v], 0x1000u) << v;
        EXPECT_TRUE(spu.voices.env_state[v] == env_release || spu.voices.env_state[v] == env_off) << v;
    }
    EXPECT_EQ(spu_register(reg::control), 0xC000u);
    EXPECT_EQ(spu_register(reg::key_off), 0xFFFFu);
    EXPECT_EQ(spu_register(reg::key_off_hi), 0x00FFu);
    EXPECT_EQ(spu_register(reg::transfer_control), 4u);
    EXPECT_EQ(spu_register(reg::main_volume_l), 0u);
    EXPECT_EQ(spu_register(reg::cd_volume_l), 0u);
    EXPECT_EQ(spu_register(reg::reverb_start), reverb_area_type0);
    EXPECT_TRUE(printed().empty());

    // The state words.
    struct Word {
        u32 addr, value;
    };
    const Word words[] = {
        {spu_transfer_mode, 0},     {spu_transfer_mode_arg, 0},      {spu_keyed_on_mask, 0},
        {spu_addr_round, 2},        {spu_addr_shift, 3},             {spu_addr_unit, 8},
        {spu_addr_mask, 7},         {spu_transfer_idle, 1},          {spu_reverb_on, 0},
        {spu_ram_table_limit, 0},   {spu_ram_table_last, 0},         {spu_ram_table, 0},
        {spu_reverb_area_start, reverb_area_type0}, {reverb_state::type, 0}, {reverb_state::delay, 0},
    };
    for (const Word& w : words) EXPECT_EQ(ram_read32(w.addr), w.value) << std::hex << w.addr;
    EXPECT_EQ(ram_read16(spu_transfer_addr), 0x200u);
    for (u32 v = 0; v < 24; v++) EXPECT_EQ(ram_read16(spu_voice_sample_note + 2 * v), 0xC000u) << v;
}

TEST(SpuInit, ASecondStartResetsAgainButKeepsTheEvent) {
    CpuContext* ctx = started();
    u32 event = ram_read32(spu_transfer_event);
    spu_write(ctx, spu_io + 0x14, 0x1234);  // voice 1's pitch
    ram_write32(spu_addr_shift, 5);
    run(ctx, spu_init_addr);
    EXPECT_EQ(ram_read32(spu_transfer_event), event);
    EXPECT_EQ(transfer_events_open(), 1);
    EXPECT_EQ(spu_register(0x14), 0x3FFFu);
    EXPECT_EQ(ram_read32(spu_addr_shift), 3u);
    EXPECT_EQ(dma_callback(), spu_dma_complete_addr);
}

TEST(SpuQuit, ActsOnlyWhenStartedAndAnotherStartSetsUpAgain) {
    CpuContext* ctx = machine();
    recent_events_clear();
    run(ctx, spu_quit_addr);  // before any start
    EXPECT_TRUE(bios_calls_seen().empty());
    EXPECT_EQ(ram_read32(spu_events_installed), 0u);

    run(ctx, spu_init_addr);
    spu_write(ctx, spu_io + reg::control, 0xC080);
    u32 event = ram_read32(spu_transfer_event);
    run(ctx, spu_quit_addr);
    EXPECT_EQ(ram_read32(spu_events_installed), 0u);
    EXPECT_EQ(dma_callback(), 0u);
    EXPECT_FALSE(bios.events[event & 0xFFFF].in_use);
    EXPECT_EQ(spu_register(reg::control), 0xC080u);  // no register written

    recent_events_clear();
    run(ctx, spu_quit_addr);  // a second shut-down
    EXPECT_TRUE(bios_calls_seen().empty());

    run(ctx, spu_init_addr);
    EXPECT_EQ(ram_read32(spu_events_installed), 1u);
    EXPECT_EQ(dma_callback(), spu_dma_complete_addr);
    EXPECT_EQ(transfer_events_open(), 1);
}

TEST(SpuQuit, ClosesThenDisablesTheEventInsideACriticalSection) {
    CpuContext* ctx = started();
    u32 event = ram_read32(spu_transfer_event);
    call_trace_start();
    run(ctx, spu_quit_addr);
    EXPECT_EQ(calls_among({critical_enter_addr, spu_dma_callback_set_addr, 0xB009, 0xB00D, critical_leave_addr}),
              (std::vector<u32>{critical_enter_addr, spu_dma_callback_set_addr, 0xB009, 0xB00D, critical_leave_addr}));
    for (const TracedCall& c : call_trace())
        if (c.target == 0xB0 && (c.function == 0x09 || c.function == 0x0D)) EXPECT_EQ(c.a[0], event);
}

TEST(SpuHwReset, ModeOtherThanZeroLeavesVoicesInputsAndSoundRamAlone) {
    CpuContext* ctx = started();
    for (u32 r = 0; r < 0x180; r += 2) spu_write(ctx, spu_io + r, 0x1111);
    for (u32 r : {0x190u, 0x192u, 0x194u, 0x196u, 0x1B0u, 0x1B2u, 0x1B4u, 0x1B6u}) spu_write(ctx, spu_io + r, 0x2222);
    spu.ram[0x1000] = 0x5A;
    for (u32 v = 0; v < 24; v++) ram_write16(spu_voice_sample_note + 2 * v, 0x3C00);
    call_trace_start();
    run(ctx, spu_init_mode_addr, 1);
    for (u32 r = 0; r < 0x180; r += 2)
        if ((r & 0xF) != 0xC) EXPECT_EQ(spu_register(r), 0x1111u) << std::hex << r;
    for (u32 r : {0x190u, 0x192u, 0x194u, 0x196u, 0x1B0u, 0x1B2u, 0x1B4u, 0x1B6u})
        EXPECT_EQ(spu_register(r), 0x2222u) << std::hex << r;
    EXPECT_EQ(spu.ram[0x1000], 0x5A);
    EXPECT_EQ(ram_read16(spu_transfer_addr), 0u);
    EXPECT_EQ(ram_read16(spu_voice_sample_note + 46), 0x3C00u);
    EXPECT_EQ(calls_among({spu_delay_addr, spu_dataport_write_addr}), (std::vector<u32>{spu_delay_addr}));
    EXPECT_EQ(spu_register(reg::control), 0xC000u);
    EXPECT_EQ(spu_register(reg::key_off), 0xFFFFu);
    EXPECT_EQ(spu_register(reg::key_off_hi), 0xFFFFu);  // not 0xFF in the first key-off
}

// The register block as a word of game data may point anywhere: here at RAM,
// whose status never reads idle.
TEST(SpuHwReset, AStatusThatNeverClearsIsReportedOnceAfter3841Readings) {
    constexpr u32 block = 0x80180000;
    auto reset_cycles = [&](u16 status) {
        CpuContext* ctx = machine();
        ram_write32(spu_reg_base, block);
        ram_write16(block + reg::status, status);
        u64 before = ctx->cycles;
        run(ctx, spu_hw_reset_addr, 0);
        EXPECT_EQ(ram_read16(block + reg::control), 0xC000u);  // the reset went on to its end
        EXPECT_EQ(ram_read16(block + 16 * 23 + reg::voice_start), 0x200u);
        return ctx->cycles - before;
    };
    u64 quick = reset_cycles(0);
    EXPECT_TRUE(printed().empty());
    u64 stuck = reset_cycles(0x0001);
    EXPECT_EQ(printed(), (std::vector<std::string>{"reset gave up\n"}));
    // 3,840 further readings, each a pass of 8 instructions, the count's last
    // test (3) and the message's call (4 instructions and the stub's 3), at 2
    // cycles an instruction.
    EXPECT_EQ(stuck - quick, (3840u * 8 + 3 + 4 + 3) * 2);
}
