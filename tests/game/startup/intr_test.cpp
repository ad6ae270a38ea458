// The interrupt library: start, handlers and their dispatcher entered through
// the BIOS exit hook, stop and restart, vertical-blank and DMA callbacks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "devices/dma.h"
#include "runtime/bus.h"
#include "runtime/test_seam.h"
#include "tests/game/startup/startup_machine.h"

namespace {

constexpr u32 intr_callbacks_init = 0x8008655c;
constexpr u32 intr_handler_set = 0x8008658c;
constexpr u32 dma_callback_set = 0x800865bc;
constexpr u32 vsync_callback_set = 0x800865ec;
constexpr u32 vsync_callback_slot_set = 0x80086620;
constexpr u32 intr_callbacks_stop = 0x80086650;
constexpr u32 intr_callbacks_restart = 0x80086680;
constexpr u32 intr_state_get = 0x800866b0;
constexpr u32 intr_mask_set = 0x800866d8;

u32 state_u16(u32 offset) { return ram_read16(intr::state_block + offset); }

// Takes the interrupt as a loop edge of game code would.
void loop_edge_now(CpuContext* ctx) {
    ctx->deadline = 0;
    check_events(ctx);
}

int dispatcher_runs() {
    int n = 0;
    char entry[256];
    for (int i = 0; i < 128; i++)
        if (recent_event_at(i, entry, sizeof entry) && std::strstr(entry, "IRQ enter")) n++;
    return n;
}

}  // namespace

TEST(IntrInit, StartsTheLibraryWithItsTwoModules) {
    CpuContext* ctx = startup_reset();
    intr_game_data();
    ram_write32(test_timing_word, 0);
    EXPECT_EQ(run(ctx, intr_callbacks_init), intr::state_block);
    EXPECT_EQ(state_u16(0), 1u);   // started
    EXPECT_EQ(state_u16(2), 0u);   // not in the dispatcher
    EXPECT_EQ(state_u16(48), 0x9u);  // interrupts 0 and 3 have handlers
    EXPECT_EQ(ram_read32(intr::handlers + 0), 0x80086cc4u);
    EXPECT_EQ(ram_read32(intr::handlers + 12), 0x80086dd8u);
    EXPECT_EQ(i_mask, 0x9u);
    EXPECT_EQ(bus_read(ctx, 0x1f8010f0, 4), 0x33333333u);
    EXPECT_EQ(ram_read32(test_timing_word), 263u);
    // The exit hook names the setjmp buffer, which resumes at 0x80086758 on
    // the dispatcher's own stack.
    EXPECT_EQ(bios.exit_hook, intr::exit_buffer);
    EXPECT_EQ(ram_read32(intr::exit_buffer), 0x80086758u);
    EXPECT_EQ(ram_read32(intr::exit_buffer + 4), intr::dispatch_stack);
    EXPECT_EQ(ram_read32(test_ops_table + 4 * intr::op_vsync_callback), 0x80086d30u);
    EXPECT_EQ(ram_read32(test_ops_table + 4 * intr::op_dma_callback), 0x80086f58u);
    EXPECT_EQ(ctx->cop0[cop0_sr] & 0x401, 0x401u);
    EXPECT_EQ(bios.autoack[3], 0u);  // the game counts vertical blanks itself
    EXPECT_EQ(ctx->r[29], 0x801fff00u);
    // setjmp, exit hook, the automatic acknowledges for interrupt 0, and the
    // removal of the BIOS CD-ROM handlers, each with its return address.
    auto calls = bios_calls_seen();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0], (BiosCallSeen{'A', 0x13, intr::exit_buffer, calls[0].a1, 0x80086758}));
    EXPECT_EQ(calls[1], (BiosCallSeen{'B', 0x19, intr::exit_buffer, calls[1].a1, 0x80086780}));
    EXPECT_EQ(calls[2], (BiosCallSeen{'B', 0x5B, 0, calls[2].a1, 0x80086a5c}));
    EXPECT_EQ(calls[3], (BiosCallSeen{'C', 0x0A, 3, 0, 0x80086a68}));
    EXPECT_EQ(calls[4], (BiosCallSeen{'A', 0x72, calls[4].a0, calls[4].a1, 0x800867ac}));
}

TEST(IntrInit, SecondStartChangesNothing) {
    CpuContext* ctx = startup_reset();
    intr_library_start(ctx);
    run(ctx, vsync_callback_slot_set, 2, 0x80050000);
    ram_write32(intr::vsync_count, 77);
    std::vector<u8> before(ram + (intr::state_block & ram_mask), ram + (intr::dma_chan_regs_ptr & ram_mask));
    EXPECT_EQ(run(ctx, intr_callbacks_init), 0u);
    std::vector<u8> after(ram + (intr::state_block & ram_mask), ram + (intr::dma_chan_regs_ptr & ram_mask));
    EXPECT_EQ(before, after);
}

TEST(IntrDispatch, InterruptReachesItsHandlerThroughTheExitHookAndReturns) {
    CpuContext* ctx = startup_reset();
    intr_library_start(ctx);
    bool ran = false;
    seam_replace(0x80050000, [&](CpuContext* c) {
        ran = true;
        EXPECT_EQ(c->r[31], 0x800868a4u);
        EXPECT_EQ(i_stat & irq_cdrom, 0u);  // acknowledged before the handler
        EXPECT_EQ(run(c, intr_state_get), 1u);
        EXPECT_LE(c->r[29], intr::dispatch_stack);
        EXPECT_GT(c->r[29], intr::exit_buffer + 48);
        c->r[8] = 0xbad;  // the interrupted code must not see this
    });
    EXPECT_EQ(run(ctx, intr_handler_set, 2, 0x80050000), 0u);
    EXPECT_EQ(i_mask, 0xdu);
    for (u32 r = 1; r < 32; r++) ctx->r[r] = 0x1000 * r;
    ctx->r[29] = 0x801ffe00;
    ctx->hi = 1;
    ctx->lo = 2;
    CpuContext before = *ctx;
    raise_irq(ctx, irq_cdrom);
    loop_edge_now(ctx);
    EXPECT_TRUE(ran);
    EXPECT_EQ(std::memcmp(ctx->r, before.r, sizeof ctx->r), 0);
    EXPECT_EQ(ctx->hi, 1u);
    EXPECT_EQ(ctx->lo, 2u);
    EXPECT_EQ(state_u16(2), 0u);
    EXPECT_FALSE(in_irq_handler());
    EXPECT_EQ(i_stat, 0u);
}

TEST(IntrDispatch, ServesPendingInterruptsInAscendingOrderAndNewOnesInTheSameRun) {
    CpuContext* ctx = startup_reset();
    intr_library_start(ctx);
    std::vector<int> served;
    seam_replace(0x80050200, [&](CpuContext* c) {
        served.push_back(2);
        raise_irq(c, irq_spu);  // raised while the handlers run
    });
    seam_replace(0x80050600, [&](CpuContext*) { served.push_back(6); });
    seam_replace(0x80050900, [&](CpuContext*) { served.push_back(9); });
    run(ctx, intr_handler_set, 6, 0x80050600);
    run(ctx, intr_handler_set, 9, 0x80050900);
    run(ctx, intr_handler_set, 2, 0x80050200);
    raise_irq(ctx, irq_timer2 | irq_cdrom);
    recent_events_clear();
    loop_edge_now(ctx);
    EXPECT_EQ(served, (std::vector<int>{2, 6, 9}));
    EXPECT_EQ(dispatcher_runs(), 1);
    EXPECT_EQ(i_stat, 0u);
}

TEST(IntrDispatch, UnservedInterruptIsCountedAndAfter2050RunsReportedAndAcknowledged) {
    CpuContext* ctx = startup_reset();
    intr_library_start(ctx);
    run(ctx, intr_mask_set, 0x0b);  // interrupt 1 unmasked, no handler
    raise_irq(ctx, 1u << 1);
    loop_edge_now(ctx);
    loop_edge_now(ctx);
    EXPECT_EQ(ram_read32(intr::unexpected_count), 2u);
    ram_write32(intr::unexpected_count, 2048);
    loop_edge_now(ctx);  // the 2,049th run
    EXPECT_EQ(ram_read32(intr::unexpected_count), 2049u);
    EXPECT_EQ(i_stat, 2u);
    EXPECT_TRUE(game_texts_seen.empty());
    loop_edge_now(ctx);  // the 2,050th
    EXPECT_EQ(ram_read32(intr::unexpected_count), 0u);
    EXPECT_EQ(i_stat, 0u);
    ASSERT_EQ(game_texts_seen.size(), 1u);
    EXPECT_EQ(game_texts_seen[0], "unexpected intr 0002 000b\n");
    // A run that ends with nothing pending starts the count again.
    raise_irq(ctx, 1u << 1);
    loop_edge_now(ctx);
    EXPECT_EQ(ram_read32(intr::unexpected_count), 1u);
    seam_replace(0x80050000, [](CpuContext*) {});
    run(ctx, intr_handler_set, 1, 0x80050000);
    loop_edge_now(ctx);
    EXPECT_EQ(i_stat, 0u);
    EXPECT_EQ(ram_read32(intr::unexpected_count), 0u);
}

TEST(IntrDispatch, BeforeTheLibraryStartsNothingIsServed) {
    CpuContext* ctx = startup_reset();
    intr_library_start(ctx);
    int served = 0;
    seam_replace(0x80050000, [&](CpuContext*) { served++; });
    run(ctx, intr_handler_set, 2, 0x80050000);
    ram_write16(intr::started, 0);  // the exit hook set, the flag not (yet)
    raise_irq(ctx, irq_cdrom);
    loop_edge_now(ctx);
    EXPECT_EQ(served, 0);
    EXPECT_EQ(i_stat, irq_cdrom);
    ASSERT_FALSE(game_texts_seen.empty());
    EXPECT_EQ(game_texts_seen[0], "intr not started: 0004\n");
}

TEST(IntrHandlerSet, AutomaticAcknowledgesFollowTheHandlersOfTimerSources) {
    struct Case {
        u32 n;
        int counter;  // auto-acknowledge word switched, -1 none
        bool pad;     // the controller driver's switch (B0h 5Bh) too
    };
    for (Case c : {Case{0, 3, true}, Case{4, 0, false}, Case{5, 1, false}, Case{6, 2, false}, Case{7, -1, false}}) {
        CpuContext* ctx = startup_reset();
        intr_library_start(ctx);
        SCOPED_TRACE(c.n);
        for (u32 install : {1u, 0u}) {
            recent_events_clear();
            u32 fn = install ? 0x80050000 : 0;
            run(ctx, intr_handler_set, c.n, fn);
            EXPECT_EQ(ram_read32(intr::handlers + 4 * c.n), fn);
            EXPECT_EQ((i_mask >> c.n) & 1, install);
            EXPECT_EQ((state_u16(48) >> c.n) & 1, install);
            if (c.counter >= 0) {
                EXPECT_EQ(bios.autoack[c.counter], 1 - install);
            }
            bool pad_switched = false;
            for (const BiosCallSeen& call : bios_calls_seen()) {
                if (call.vector == 'B' && call.function == 0x5B) pad_switched = call.a0 == 1 - install;
            }
            EXPECT_EQ(pad_switched, c.pad);
        }
    }
}

TEST(IntrHandlerSet, ReturnsThePreviousAndStoresNothingWhenStoppedOrUnchanged) {
    CpuContext* ctx = startup_reset();
    intr_library_start(ctx);
    EXPECT_EQ(run(ctx, intr_handler_set, 2, 0x80050000), 0u);
    recent_events_clear();
    EXPECT_EQ(run(ctx, intr_handler_set, 2, 0x80050000), 0x80050000u);  // the same: nothing touched
    EXPECT_TRUE(bios_calls_seen().empty());
    run(ctx, intr_callbacks_stop);
    EXPECT_EQ(run(ctx, intr_handler_set, 2, 0x80050100), 0x80050000u);
    EXPECT_EQ(ram_read32(intr::handlers + 8), 0x80050000u);
}

TEST(IntrStop, StopAndRestartKeepMaskAndDmaControl) {
    CpuContext* ctx = startup_reset();
    intr_library_start(ctx);
    raise_irq(ctx, irq_dma);  // pending, not taken yet
    u32 mask = i_mask;
    EXPECT_EQ(run(ctx, intr_callbacks_stop), intr::state_block);
    EXPECT_EQ(ctx->cop0[cop0_sr] & 0x401, 0u);
    EXPECT_EQ(i_mask, 0u);
    EXPECT_EQ(i_stat, 0u);
    EXPECT_EQ(state_u16(50), mask);
    EXPECT_EQ(ram_read32(intr::saved_dma_ctrl), 0x33333333u);
    EXPECT_EQ(bus_read(ctx, 0x1f8010f0, 4), 0x33333333u & 0x77777777u);
    EXPECT_EQ(bios.exit_hook, 0u);
    EXPECT_EQ(state_u16(0), 0u);
    EXPECT_EQ(run(ctx, intr_callbacks_stop), 0u);
    bus_write(ctx, 0x1f8010f0, 0, 4);

    EXPECT_EQ(run(ctx, intr_callbacks_restart), intr::state_block);
    EXPECT_EQ(bios.exit_hook, intr::exit_buffer);
    EXPECT_EQ(i_mask, mask);
    EXPECT_EQ(bus_read(ctx, 0x1f8010f0, 4), 0x33333333u);
    EXPECT_EQ(ctx->cop0[cop0_sr] & 0x401, 0x401u);
    EXPECT_EQ(state_u16(0), 1u);
    EXPECT_EQ(run(ctx, intr_callbacks_restart), 0u);
}

TEST(VsyncCallbacks, CountGoesUpBeforeTheCallbacksRunInIndexOrder) {
    CpuContext* ctx = startup_reset();
    intr_library_start(ctx);
    std::vector<std::pair<u32, u32>> seen;  // index, count
    for (u32 i : {6u, 0u, 4u}) {
        u32 fn = 0x80050000 + 0x100 * i;
        seam_replace(fn, [&seen, i](CpuContext* c) {
            EXPECT_EQ(c->r[31], 0x80086d0cu);
            seen.push_back({i, ram_read32(intr::vsync_count)});
        });
    }
    EXPECT_EQ(run(ctx, vsync_callback_slot_set, 6, 0x80050600), 0u);
    EXPECT_EQ(run(ctx, vsync_callback_slot_set, 0, 0x80050000), 0u);
    EXPECT_EQ(run(ctx, vsync_callback_set, 0x80050400), 0u);  // index 4
    EXPECT_EQ(run(ctx, vsync_callback_slot_set, 4, 0x80050400), 0x80050400u);
    raise_irq(ctx, irq_vblank);
    loop_edge_now(ctx);
    EXPECT_EQ(seen, (std::vector<std::pair<u32, u32>>{{0, 1}, {4, 1}, {6, 1}}));
    // Removing one returns it.
    EXPECT_EQ(run(ctx, vsync_callback_set, 0), 0x80050400u);
}

TEST(DmaCallbacks, SetterSwitchesTheChannelEnableAndWritesNoFlag) {
    CpuContext* ctx = startup_reset();
    intr_library_start(ctx);
    constexpr u32 fake_dicr = 0x800a3f80;  // the register's address comes with the game's data
    ram_write32(intr::dma_irq_ptr, fake_dicr);
    ram_write32(fake_dicr, 0xff00802a);
    EXPECT_EQ(run(ctx, dma_callback_set, 2, 0x80050000), 0u);
    EXPECT_EQ(ram_read32(fake_dicr), 0x0084802au);
    ram_write32(fake_dicr, 0x7f840000);
    EXPECT_EQ(run(ctx, dma_callback_set, 2, 0), 0x80050000u);
    EXPECT_EQ(ram_read32(fake_dicr), 0x00800000u);
    ram_write32(fake_dicr, 0x12345678);
    EXPECT_EQ(run(ctx, dma_callback_set, 2, 0), 0u);  // unchanged: the register is left alone
    EXPECT_EQ(ram_read32(fake_dicr), 0x12345678u);
}

TEST(DmaCallbacks, CompletionAcknowledgesTheChannelAndRunsItsCallback) {
    CpuContext* ctx = startup_reset();
    intr_library_start(ctx);
    std::vector<u32> seen;
    seam_replace(0x80050200, [&](CpuContext* c) {
        EXPECT_EQ(c->r[31], 0x80086e80u);
        seen.push_back(2);
    });
    seam_replace(0x80050400, [&](CpuContext*) { seen.push_back(4); });
    run(ctx, dma_callback_set, 4, 0x80050400);
    run(ctx, dma_callback_set, 2, 0x80050200);
    dma.dicr |= (1u << 24) | (1u << 26) | (1u << 28) | (1u << 31);  // channel 0 has no callback
    raise_irq(ctx, irq_dma);
    loop_edge_now(ctx);
    EXPECT_EQ(seen, (std::vector<u32>{2, 4}));
    EXPECT_EQ(dma.dicr & 0x7f000000, 0u);
    EXPECT_EQ(dma.dicr & 0x00ff0000, 0x00940000u);
    EXPECT_TRUE(game_texts_seen.empty());
}

TEST(DmaCallbacks, BusErrorIsReportedWithEachChannelsAddress) {
    CpuContext* ctx = startup_reset();
    intr_library_start(ctx);
    bus_write(ctx, 0x1f8010a0, 0x00012340, 4);  // channel 2's address register
    dma.dicr |= 0x8000;
    raise_irq(ctx, irq_dma);
    loop_edge_now(ctx);
    ASSERT_EQ(game_texts_seen.size(), 8u);
    EXPECT_EQ(game_texts_seen[0].rfind("DMA bus error: ", 0), 0u);
    EXPECT_EQ(game_texts_seen[3], "ch 2: 00012340\n");
}
