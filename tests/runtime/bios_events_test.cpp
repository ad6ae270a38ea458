#include <gtest/gtest.h>

#include <vector>

#include "runtime/events.h"
#include "runtime/test_seam.h"
#include "tests/runtime/bios_test_machine.h"

namespace {

constexpr u32 handle0 = 0xF1000000;
constexpr u32 mark_ready = 0x2000;
constexpr u32 call_handler = 0x1000;
constexpr u32 card_sw = 0xF4000001;
constexpr u32 card_hw = 0xF0000011;

u32 open_event(CpuContext* ctx, u32 cls, u32 spec, u32 mode, u32 handler = 0) {
    return bios_call(ctx, 0xB0, 0x08, cls, spec, mode, handler);
}

}  // namespace

TEST(BiosEvents, OpenTakesTheLowestFreeEntry) {
    CpuContext* ctx = bios_test_reset();
    for (u32 i = 0; i < 4; i++) EXPECT_EQ(open_event(ctx, 1, i, mark_ready), handle0 + i);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x09, handle0 + 1), 1u);
    EXPECT_EQ(open_event(ctx, 7, 8, 9, 10), handle0 + 1);
    const BiosEvent& e = bios.events[1];
    EXPECT_EQ(e.event_class, 7u);
    EXPECT_EQ(e.spec, 8u);
    EXPECT_EQ(e.mode, 9u);
    EXPECT_EQ(e.handler, 10u);
    EXPECT_EQ(e.status, 0x1000u);  // opened disabled
    for (u32 i = 4; i < 32; i++) EXPECT_EQ(open_event(ctx, 1, i, mark_ready), handle0 + i);
    EXPECT_EQ(open_event(ctx, 1, 99, mark_ready), 0xFFFFFFFFu);
}

TEST(BiosEvents, MarkReadyDeliveryAndTest) {
    CpuContext* ctx = bios_test_reset();
    u32 h = open_event(ctx, 0xF0000009, 0x20, mark_ready);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x07, 0xF0000009, 0x20), 0u);  // not enabled: nothing happens
    EXPECT_EQ(bios.events[0].status, 0x1000u);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x0C, h), 1u);
    bios_call(ctx, 0xB0, 0x07, 0xF0000009, 0x21);  // another spec
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x0B, h), 0u);
    bios_call(ctx, 0xB0, 0x07, 0xF0000009, 0x20);
    EXPECT_EQ(bios.events[0].status, 0x4000u);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x0B, h), 1u);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x0B, h), 0u);
    EXPECT_EQ(bios.events[0].status, 0x2000u);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x0D, h), 1u);
    EXPECT_EQ(bios.events[0].status, 0x1000u);
}

TEST(BiosEvents, InvalidOrFreeHandles) {
    CpuContext* ctx = bios_test_reset();
    open_event(ctx, 1, 2, mark_ready);
    for (u32 h : {handle0 + 5, handle0 + 32, 0xF2000000u, 0u}) {
        EXPECT_EQ(bios_call(ctx, 0xB0, 0x09, h), 1u) << std::hex << h;
        EXPECT_EQ(bios_call(ctx, 0xB0, 0x0C, h), 1u);
        EXPECT_EQ(bios_call(ctx, 0xB0, 0x0D, h), 1u);
        EXPECT_EQ(bios_call(ctx, 0xB0, 0x0B, h), 0u);
        EXPECT_EQ(bios_call(ctx, 0xB0, 0x0A, h), 0u);
    }
    EXPECT_EQ(bios.events[0].in_use, 1);
}

TEST(BiosEvents, HandlerDeliveryKeepsTheCallersRegisters) {
    CpuContext* ctx = bios_test_reset();
    std::vector<u32> seen;
    seam_replace(0x80050000, [&](CpuContext* c) {
        seen = {c->r[4], c->r[5], c->r[31]};
        c->r[16] = 0xBAD;
        c->r[29] = 0x80000100;
        c->hi = 1;
    });
    u32 h = open_event(ctx, 0xF0000003, 4, call_handler, 0x80050000);
    bios_call(ctx, 0xB0, 0x0C, h);
    ctx->r[16] = 0x5150;
    ctx->r[29] = 0x801FFE00;
    ctx->hi = 77;
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x07, 0xF0000003, 4), 0u);
    EXPECT_EQ(seen, (std::vector<u32>{0xF0000003, 4, 0}));
    EXPECT_EQ(ctx->r[16], 0x5150u);
    EXPECT_EQ(ctx->r[29], 0x801FFE00u);
    EXPECT_EQ(ctx->hi, 77u);
    EXPECT_EQ(bios.events[0].status, 0x2000u);  // a handler event stays enabled
}

TEST(BiosEvents, WaitOnDisabledEventReturnsAtOnce) {
    CpuContext* ctx = bios_test_reset();
    u32 h = open_event(ctx, card_sw, 4, mark_ready);
    ctx->cycles = 500;
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x0A, h), 0u);
    EXPECT_EQ(ctx->cycles, 500u);
}

// The wait runs the scheduler until a vertical blank delivers the card event.
TEST(BiosEvents, WaitRunsTimeForwardUntilACardEventArrives) {
    CpuContext* ctx = bios_test_reset();
    memory_card(0).path = "present";
    u32 h = open_event(ctx, card_sw, 4, mark_ready);
    bios_call(ctx, 0xB0, 0x0C, h);
    schedule_event(ctx, slot_scanline, scanline_cycles);

    // The scanline clock is far behind (a late check): time must not go back to it.
    ctx->cycles = 10'000'000;
    bios_call(ctx, 0xA0, 0xAB, 0x00);  // card status: queues the card event
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x0A, h), 1u);
    EXPECT_GE(ctx->cycles, 10'000'000u);
    EXPECT_EQ(bios.events[0].status, 0x2000u);
    EXPECT_TRUE(bios.card_events.empty());

    // On time, the wait jumps from deadline to deadline and returns at the
    // vertical blank that delivers.
    bios_call(ctx, 0xA0, 0xAB, 0x00);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x0A, h), 1u);
    EXPECT_EQ(sched.scanline, 240u);
    EXPECT_EQ(ctx->cycles, sched.deadline[slot_scanline] - scanline_cycles);
}

// A handler that disables the awaited event ends the wait instead of leaving
// the game waiting for ever.
TEST(BiosEvents, WaitEndsWhenAHandlerDisablesTheEvent) {
    CpuContext* ctx = bios_test_reset();
    u32 awaited = open_event(ctx, 0xF0000009, 0x20, mark_ready);
    bios_call(ctx, 0xB0, 0x0C, awaited);
    u32 watcher = open_event(ctx, card_sw, 0x0100, call_handler, 0x80050000);
    bios_call(ctx, 0xB0, 0x0C, watcher);
    seam_replace(0x80050000, [&](CpuContext* c) { bios_call(c, 0xB0, 0x0D, awaited); });
    schedule_event(ctx, slot_scanline, scanline_cycles);
    card_event_push(0x0100);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x0A, awaited), 0u);
    EXPECT_EQ(bios.events[0].status, 0x1000u);
}

TEST(BiosEvents, CardEventsAreDeliveredInOrderAtTheNextVerticalBlank) {
    CpuContext* ctx = bios_test_reset();
    memory_card(0).path = "present";
    std::vector<int> order;
    const u32 handlers[4] = {0x80050000, 0x80050100, 0x80050200, 0x80050300};
    const u32 classes[4] = {card_sw, card_hw, card_sw, card_hw};
    const u32 specs[4] = {0x0004, 0x0004, 0x8000, 0x8000};
    for (int i = 0; i < 4; i++) {
        seam_replace(handlers[i], [&order, i](CpuContext* c) {
            order.push_back(i);
            if (i == 0) bios_call(c, 0xA0, 0xAB, 0x10);  // port 1 has no card: queued for later
        });
        bios_call(ctx, 0xB0, 0x0C, open_event(ctx, classes[i], specs[i], call_handler, handlers[i]));
    }
    bios_call(ctx, 0xA0, 0xAB, 0x00);                // card present: 0x0004
    bios_call(ctx, 0xB0, 0x4F, 0x00, 1024, 0x80001000);  // frame out of range: 0x8000
    ASSERT_EQ(bios.card_events.size(), 4u);
    EXPECT_EQ(bios.card_events[0], card_sw | 0x0004ull << 32);
    EXPECT_EQ(bios.card_events[1], card_hw | 0x0004ull << 32);
    EXPECT_TRUE(order.empty());
    bios_vblank(ctx);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    ASSERT_EQ(bios.card_events.size(), 2u);
    EXPECT_EQ(bios.card_events[0], card_sw | 0x0100ull << 32);
}

TEST(BiosEvents, HandlerQueuesInsertFirstAndRemoveAnywhere) {
    CpuContext* ctx = bios_test_reset();
    const u32 a = 0x80001000, b = 0x80001100, c = 0x80001200, stray = 0x80001300;
    for (u32 r : {a, b, c}) EXPECT_EQ(bios_call(ctx, 0xC0, 0x02, 5, r), 0u);  // priority 5 & 3 = 1
    EXPECT_EQ(bios.queue_heads[1], c);
    EXPECT_EQ(ram_read32(c), b);
    EXPECT_EQ(ram_read32(b), a);
    EXPECT_EQ(ram_read32(a), 0u);

    ram_write32(stray, 0x12345678);
    bios_call(ctx, 0xC0, 0x03, 1, stray);  // not in the queue: nothing changes
    EXPECT_EQ(bios.queue_heads[1], c);
    EXPECT_EQ(ram_read32(b), a);
    bios_call(ctx, 0xC0, 0x03, 1, b);
    EXPECT_EQ(ram_read32(c), a);
    bios_call(ctx, 0xC0, 0x03, 1, c);
    EXPECT_EQ(bios.queue_heads[1], a);
}

TEST(BiosEvents, AutoAcknowledgeWordsSwap) {
    CpuContext* ctx = bios_test_reset();
    EXPECT_EQ(bios_call(ctx, 0xC0, 0x0A, 3, 0), 1u);
    EXPECT_EQ(bios_call(ctx, 0xC0, 0x0A, 7, 9), 0u);  // counter 7 & 3 = 3
    EXPECT_EQ(bios.autoack[3], 9u);
    EXPECT_EQ(bios.autoack[0], 1u);
}

TEST(BiosPad, BuffersGetTheFourByteReplyAndTheWordActiveHigh) {
    CpuContext* ctx = bios_test_reset();
    const u32 buf0 = 0x80002000, buf1 = 0x80002100, word = 0x80002200, small = 0x80002300;
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x12, buf0, 34, buf1, 34), 2u);
    ram_write32(buf0, 0x12345678);
    bios_pad_buffers_update(ctx);
    EXPECT_EQ(ram_read32(buf0), 0x12345678u);  // off until switched on
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x13), 1u);
    ram_write32(word, 0x12345678);
    bios_call(ctx, 0xB0, 0x15, 0, word);
    bios_pad_buffers_update(ctx);
    // Port 0 has a pad with nothing pressed, port 1 none.
    EXPECT_EQ(ram_read32(buf0), 0xFFFF4100u);
    EXPECT_EQ(ram_read32(buf1), 0xFFFF41FFu);
    EXPECT_EQ(ram_read32(word), 0u);

    bios_call(ctx, 0xB0, 0x12, small, 3, 0, 4);  // too small, and no address
    ram_write32(small, 0xAAAAAAAA);
    bios_pad_buffers_update(ctx);
    EXPECT_EQ(ram_read32(small), 0xAAAAAAAAu);

    bios_call(ctx, 0xB0, 0x12, buf0, 34, buf1, 34);
    EXPECT_EQ(bios_call(ctx, 0xB0, 0x14), 1u);
    ram_write32(buf0, 0);
    bios_vblank(ctx);
    EXPECT_EQ(ram_read32(buf0), 0u);
}
