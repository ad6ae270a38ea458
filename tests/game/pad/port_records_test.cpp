// The button assignment's setters, the controller set-up with the remap table,
// and the resets of records, went-down bytes and actuators.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/pad/controller_machine.h"
#include "tests/support/call_trace.h"

using namespace ctlt;

namespace {

constexpr u32 record_set = 0x8006fdfc, record_set_b = 0x8006fe14, controller_init = 0x8006fe4c,
              records_reset = 0x8007001c, face_flags_clear = 0x80070074, record_clear = 0x800700b0,
              table_clear = 0x80070100, port_clear = 0x80070288;
constexpr u32 pad_lib_init = 0x8009e79c, pad_lib_start = 0x8009c7cc;

// Every byte of an entry non-zero, so what a routine leaves is visible.
void entry_fill(u32 index, u32 k) {
    u32 e = portw::entry(portw::record(index), k);
    for (u32 b = 0; b < 16; b++) ram_write8(e + b, u8(0x11 + b));
}

}  // namespace

TEST(PortRecords, SettersStoreMasksWholeAndSourceIndicesAsBytes) {
    CpuContext* ctx = controller_reset();
    u32 sp = ctx->r[29];
    ram_write32(sp + 16, 0xfffffff8u);  // a negative halfword passed sign-extended
    run(ctx, record_set, portw::port2, 1, 0x20000, 4);
    const u32 masks[4] = {1, 0x20000, 4, 0xfffffff8u};
    for (u32 k = 0; k < 4; k++) EXPECT_EQ(ram_read32(portw::port2 + portw::digital_masks + 4 * k), masks[k]);

    const u32 stack[5] = {0x1234, 0xffffff80u, 0x10, 0x10000, 8};
    for (u32 k = 0; k < 5; k++) ram_write32(sp + 16 + 4 * k, stack[k]);
    run(ctx, record_set_b, portw::port2, 0x103, 2, 0xff01);
    EXPECT_EQ(padt::bytes_at(portw::port2 + portw::analog_source, 4), (std::vector<u8>{3, 2, 1, 0x34}));
    for (u32 k = 0; k < 4; k++) EXPECT_EQ(ram_read32(portw::port2 + portw::analog_masks + 4 * k), stack[1 + k]);
}

TEST(PortRecords, InitAssignsBothRecordsBuildsTheRemapTableAndStartsTheLibrary) {
    CpuContext* ctx = controller_reset();
    const s16 config[20] = {1, 2, 4, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 4, -2, 1};
    for (u32 k = 0; k < 20; k++) ram_write16(portw::control_config + 2 * k, u16(config[k]));
    ram_write32(portw::demo_list, 0x80180000);
    ram_write32(portw::idle_count, 77);
    entry_fill(1, 19);
    u32 lib_init_a0 = 0, lib_init_a1 = 0;
    seam_replace(pad_lib_init, [&](CpuContext* c) {
        lib_init_a0 = c->r[4];
        lib_init_a1 = c->r[5];
    });
    call_trace_start();
    EXPECT_EQ(run(ctx, controller_init), 1u);
    CallTrace own;  // the calls made by the routine itself
    for (const TracedCall& c : call_trace())
        if (c.ra >= controller_init && c.ra < records_reset) own.push_back(c);
    EXPECT_EQ(own, (CallTrace{
                       traced_call(record_set, 0x8006fe84, {portw::port1, 1, 2, 4}),
                       traced_call(record_set_b, 0x8006fec8, {portw::port1, 3, 2, 1}),
                       traced_call(record_set, 0x8006fe84, {portw::port2, 1, 2, 4}),
                       traced_call(record_set_b, 0x8006fec8, {portw::port2, 3, 2, 1}),
                       traced_call(records_reset, 0x8006ffb8),
                       traced_call(pad_lib_init, 0x8006ffcc, {portw::receive1, portw::receive2}),
                       traced_call(pad_lib_start, 0x8006ffd4),
                   }));
    EXPECT_EQ(lib_init_a0, portw::receive1);
    EXPECT_EQ(lib_init_a1, portw::receive2);
    for (u32 p = 0; p < 2; p++) {
        u32 r = portw::record(p);
        for (u32 k = 0; k < 4; k++) {
            EXPECT_EQ(ram_read32(r + portw::digital_masks + 4 * k), u32(s32(config[k]))) << p;
            EXPECT_EQ(ram_read32(r + portw::analog_masks + 4 * k), u32(s32(config[16 + k]))) << p;
        }
        EXPECT_EQ(padt::bytes_at(r + portw::analog_source, 4), (std::vector<u8>{3, 2, 1, 0})) << p;
    }
    EXPECT_EQ(entry(1, 19), (Entry{0, 0, 0, 0, 0}));
    EXPECT_EQ(ram_read32(portw::demo_next), 0x80180000u);
    EXPECT_EQ(ram_read32(padw::started), 1u);  // the real library started
    EXPECT_EQ(bios.queue_heads[2], padw::handler_record);
    EXPECT_EQ(ram_read32(portw::idle_count), 0u);
    EXPECT_EQ(ram_read32(portw::init_done), 1u);

    struct {
        u32 i;
        u8 remapped;
    } remap[] = {{0x00, 0x00}, {0x01, 0x01}, {0x02, 0x04}, {0x04, 0x80}, {0x08, 0x10}, {0x10, 0x08},
                 {0x20, 0x20}, {0x40, 0x40}, {0x80, 0x02}, {0x84, 0x82}, {0xfe, 0xfe}, {0xff, 0xff}};
    for (auto c : remap) EXPECT_EQ(ram_read8(portw::remap_table + c.i), c.remapped) << std::hex << c.i;
    // A permutation: every value once.
    std::vector<bool> seen(256);
    for (u32 i = 0; i < 256; i++) seen[ram_read8(portw::remap_table + i)] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);
}

TEST(PortRecords, ResetReleasesEntriesRewindsTheDemoAndLeavesTheRest) {
    CpuContext* ctx = controller_reset();
    for (u32 p = 0; p < 2; p++) {
        for (u32 k = 0; k < portw::entries; k++) entry_fill(p, k);
        u32 r = portw::record(p);
        for (u32 i = 0; i < 4; i++) ram_write8(r + portw::analog_axes + i, u8(0x10 * p + i));
        ram_write32(r + portw::hold_count, 119);
        ram_write32(r + portw::id_word, 0x73);
        ram_write8(r + portw::act_value, 9);
        ram_write16(r + portw::act_timer, 3);
    }
    ram_write32(portw::demo_list, 0x80170000);
    ram_write32(portw::demo_next, 0x80170040);
    ram_write32(portw::demo_tick, 500);
    run(ctx, records_reset);
    run(ctx, records_reset);
    for (u32 p = 0; p < 2; p++) {
        u32 r = portw::record(p);
        for (u32 k = 0; k < portw::entries; k++) {
            EXPECT_EQ(entry(p, k), (Entry{0, 0, 0, 0, 0})) << p << " " << k;
            EXPECT_EQ(ram_read16(portw::entry(r, k) + 2), 0x1413u);  // the unused bytes stay
        }
        EXPECT_EQ(ram_read32(r + portw::hold_count), 0u);
        EXPECT_EQ(ram_read32(r + portw::id_word), 0x73u);
        EXPECT_EQ(ram_read8(r + portw::act_value), 9u);
        EXPECT_EQ(ram_read16(r + portw::act_timer), 3u);
    }
    EXPECT_EQ(padt::bytes_at(portw::port1 + portw::analog_axes, 4), (std::vector<u8>{0x80, 0x80, 0x80, 0x80}));
    EXPECT_EQ(padt::bytes_at(portw::port2 + portw::analog_axes, 4), (std::vector<u8>{0x10, 0x11, 0x12, 0x13}));
    EXPECT_EQ(ram_read32(portw::demo_next), 0x80170000u);
    EXPECT_EQ(ram_read32(portw::demo_tick), 0u);

    // A clear of port 2's record still puts port 1's axes at rest.
    ram_write8(portw::port1_axes, 5);
    run(ctx, record_clear, portw::port2);
    EXPECT_EQ(ram_read8(portw::port1_axes), 0x80u);
}

TEST(PortRecords, WentDownClearsTouchOnlyTheirBytes) {
    CpuContext* ctx = controller_reset();
    for (u32 p = 0; p < 2; p++)
        for (u32 k = 0; k < portw::entries; k++) entry_fill(p, k);
    run(ctx, face_flags_clear, 1);
    for (u32 k = 0; k < portw::entries; k++) {
        EXPECT_EQ(entry(1, k).went_down, k < 4 ? 0 : 0x12) << k;
        EXPECT_EQ(entry(1, k).held, 0x11) << k;
        EXPECT_EQ(entry(0, k).went_down, 0x12) << k;
    }
    run(ctx, table_clear, portw::port1);
    for (u32 k = 0; k < portw::entries; k++) {
        EXPECT_EQ(entry(0, k).went_down, 0) << k;
        EXPECT_EQ(entry(0, k).held, 0x11) << k;  // a held button stays held
        EXPECT_EQ(entry(0, k).held_for, 0x18171615u) << k;
    }
    EXPECT_EQ(entry(1, 4).went_down, 0x12);  // port 2 untouched
}

TEST(PortRecords, PortClearUsesLowBytesAndDoesNothingDuringADemo) {
    struct Case {
        const char* what;
        u32 mode, a0, a1;
        u32 record, actuator;  // the actuator cleared, or none when record is 0
    } cases[] = {
        {"0x100, 0x100: index 0 (port 1), actuator 0", 0, 0x100, 0x100, portw::port1, 0},
        {"0x101, 0x100: index 1 (port 2), actuator 0", 0, 0x101, 0x100, portw::port2, 0},
        {"port 2 actuator 1", 0, 1, 1, portw::port2, 1},
        {"recording", 1, 0, 0, 0, 0},
        {"playback", 2, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = controller_reset();
        for (u32 p = 0; p < 2; p++) {
            u32 r = portw::record(p);
            ram_write16(r + portw::act_value, 0x2233);
            ram_write32(r + portw::act_timer, 0x00050004);
        }
        ram_write32(portw::demo_mode, c.mode);
        run(ctx, port_clear, c.a0, c.a1);
        for (u32 p = 0; p < 2; p++)
            for (u32 k = 0; k < 2; k++) {
                u32 r = portw::record(p);
                bool cleared = r == c.record && k == c.actuator;
                EXPECT_EQ(ram_read8(r + portw::act_value + k), cleared ? 0 : (k ? 0x22 : 0x33)) << c.what;
                EXPECT_EQ(ram_read16(r + portw::act_timer + 2 * k), cleared ? 0 : (k ? 5 : 4)) << c.what;
            }
    }
}
