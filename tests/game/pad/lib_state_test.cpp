// Starting and stopping the controller library, the polled ports, the handler
// record, the multitap question and the step dispatcher.
#include <gtest/gtest.h>

#include "game/pad/pad_words.h"
#include "tests/game/pad/pad_machine.h"

using namespace padt;

namespace {

constexpr u32 lib_start = 0x8009c7cc, lib_stop = 0x8009c7ec, is_multitap = 0x8009c80c, ports_enable = 0x8009cc5c,
              record_init = 0x8009cd74, vblank_check = 0x8009cda0;

std::vector<u32> chain(u32 priority) {
    std::vector<u32> records;
    for (u32 r = bios.queue_heads[priority]; r && records.size() < 8; r = ram_read32(r)) records.push_back(r);
    return records;
}

}  // namespace

TEST(PadLibState, StartChainsTheRecordOnceAndStopTakesItOut) {
    CpuContext* ctx = pad_reset();
    run(ctx, record_init);
    EXPECT_EQ(bytes_at(padw::handler_record, 16),
              (std::vector<u8>{0, 0, 0, 0, 0x08, 0xce, 0x09, 0x80, 0xa0, 0xcd, 0x09, 0x80, 0, 0, 0, 0}));
    ram_write32(padw::idle_count, 150);
    ram_write32(padw::idle_count + 4, 3);
    bus_write(ctx, 0x1f801074, 0x8, 4);
    recent_events_clear();
    EXPECT_EQ(run(ctx, lib_start), 1u);
    EXPECT_EQ(run(ctx, lib_start), 1u);
    EXPECT_EQ(chain(2), (std::vector<u32>{padw::handler_record}));
    EXPECT_EQ(ram_read32(padw::started), 1u);
    EXPECT_EQ(ram_read32(padw::idle_count), 0u);
    EXPECT_EQ(ram_read32(padw::idle_count + 4), 0u);
    EXPECT_EQ(bus_read(ctx, 0x1f801074, 4), 0x9u);  // the vertical blank enabled beside what was
    EXPECT_EQ(watch.resets, (std::vector<u32>{port1, port2, port1, port2}));
    std::vector<BiosCallSeen> first_start = bios_calls_seen();
    ASSERT_EQ(first_start.size(), 6u);
    EXPECT_EQ(first_start[0].vector, 'C');
    EXPECT_EQ(first_start[0].function, 0x03u);
    EXPECT_EQ(first_start[0].a0, 2u);
    EXPECT_EQ(first_start[0].a1, padw::handler_record);
    EXPECT_EQ(first_start[1].function, 0x02u);
    EXPECT_EQ(first_start[1].a1, padw::handler_record);
    EXPECT_EQ(first_start[2].function, 0x0au);
    EXPECT_EQ(first_start[2].a0, 3u);
    EXPECT_EQ(first_start[2].a1, 0u);
    EXPECT_EQ(ctx->cop0[cop0_sr] & 0x401, 0x401u);  // the critical section left

    recent_events_clear();
    run(ctx, lib_stop);
    EXPECT_TRUE(chain(2).empty());
    EXPECT_EQ(ram_read32(padw::started), 1u);
    std::vector<BiosCallSeen> stop = bios_calls_seen();
    ASSERT_EQ(stop.size(), 2u);
    EXPECT_EQ(stop[0].function, 0x0au);
    EXPECT_EQ(stop[0].a1, 1u);
    EXPECT_EQ(stop[1].function, 0x03u);
}

TEST(PadLibState, PortsEnableSwitchesThePolledRangeAndResetsLongIdlePorts) {
    struct Case {
        u32 first, last, idle1, idle2, started, mask;
        u32 result, new_first, new_last, new_idle1, new_idle2, new_started;
        std::vector<u32> resets;
    } cases[] = {
        // The mask in force: nothing changes, the started flag included.
        {0, 1, 5, 6, 0, 3, 3, 0, 1, 5, 6, 0, {}},
        {1, 0, 5, 6, 0, 0, 0, 1, 0, 5, 6, 0, {}},
        // Mask 0: no port polled.
        {0, 1, 5, 6, 1, 0, 3, 1, 0, 5, 6, 1, {}},
        // Port 1 again after 149 idle blanks keeps its slot; after 150 it is reset.
        {1, 1, 149, 0, 0, 3, 2, 0, 1, 0, 0, 1, {}},
        {1, 1, 150, 0, 0, 1, 2, 0, 0, 0, 0, 1, {port1}},
        {0, 0, 0, 150, 1, 3, 1, 0, 1, 0, 0, 1, {port2}},
        {1, 0, 150, 150, 1, 3, 0, 0, 1, 0, 0, 1, {port1, port2}},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = pad_reset();
        ram_write32(padw::first_port, c.first);
        ram_write32(padw::last_port, c.last);
        ram_write32(padw::idle_count, c.idle1);
        ram_write32(padw::idle_count + 4, c.idle2);
        ram_write32(padw::started, c.started);
        EXPECT_EQ(run(ctx, ports_enable, c.mask), c.result) << c.mask;
        EXPECT_EQ(ram_read32(padw::first_port), c.new_first);
        EXPECT_EQ(ram_read32(padw::last_port), c.new_last);
        EXPECT_EQ(ram_read32(padw::idle_count), c.new_idle1);
        EXPECT_EQ(ram_read32(padw::idle_count + 4), c.new_idle2);
        EXPECT_EQ(ram_read32(padw::started), c.new_started);
        EXPECT_EQ(watch.resets, c.resets);
    }
}

TEST(PadLibState, MaskZeroLeavesBothIdleCountersClimbingTo150) {
    CpuContext* ctx = pad_reset();
    run(ctx, ports_enable, 0);
    ram_write32(padw::idle_count, 148);
    ram_write32(padw::idle_count + 4, 149);
    for (int i = 0; i < 3; i++) run_handler(ctx);
    EXPECT_EQ(ram_read32(padw::idle_count), 150u);
    EXPECT_EQ(ram_read32(padw::idle_count + 4), 150u);
    EXPECT_TRUE(watch.codes.empty());
}

TEST(PadLibState, MultitapQuestionReadsThePortRecordDirectly) {
    CpuContext* ctx = pad_reset();
    ram_write8(port2 + padw::ch_kind, 8);
    ram_write8(port1 + padw::ch_kind, 7);
    EXPECT_EQ(run(ctx, is_multitap, 0x10), 1u);
    EXPECT_EQ(run(ctx, is_multitap, 0x13), 1u);
    EXPECT_EQ(run(ctx, is_multitap, 0x00), 0u);
    ram_write32(padw::tap_enabled, 0);
    ram_write32(padw::channels, 0);  // not read with multitap frames off
    EXPECT_EQ(run(ctx, is_multitap, 0x10), 0u);
}

TEST(PadLibState, VblankCheckCallsTheHookWhenTheBlankIsEnabledAndPending) {
    struct Case {
        u32 stat, mask, hook;
        u32 result, calls;
    } cases[] = {
        {1, 1, 0x80100400, 1, 1}, {1, 1, 0, 1, 0}, {1, 0, 0x80100400, 0, 0}, {0, 1, 0x80100400, 0, 0},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = pad_reset();
        ram_write32(padw::started, 0);  // the check does not look at it
        u32 calls = 0;
        seam_replace(0x80100400, [&](CpuContext*) { calls++; });
        ram_write32(padw::vblank_fn, c.hook);
        i_stat = c.stat;
        i_mask = c.mask;
        EXPECT_EQ(run(ctx, vblank_check), c.result);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(PadLibState, TheFifthStepRepeatsUntilAStepEndsThePort) {
    CpuContext* ctx = pad_reset(0);
    // Step routines of the test: each records its index; the fifth answers
    // 0 three times, then -1.
    std::vector<u32> ran;
    u32 fifth = 0;
    for (u32 k = 0; k < 5; k++) {
        u32 addr = 0x80100500 + 16 * k;
        ram_write32(padw::step_table + 4 * k, addr);
        seam_replace(addr, [&, k](CpuContext* c) {
            ran.push_back(k);
            c->r[2] = 0;
            if (k == 4 && ++fifth == 4) c->r[2] = 0xffffffff;
        });
    }
    ram_write32(padw::last_port, 0);
    run_handler(ctx);
    EXPECT_EQ(ran, (std::vector<u32>{0, 1, 2, 3, 4, 4, 4, 4}));
    EXPECT_EQ(watch.codes, (std::vector<u32>{0xffffffff}));
    EXPECT_EQ(ram_read32(padw::step), 0u);
}
