// The payload bytes of a frame and the actuator gates with their power budget.
#include <gtest/gtest.h>

#include "game/pad/pad_words.h"
#include "tests/game/pad/pad_machine.h"

using namespace padt;

namespace {

constexpr u32 buf = 0x80100200, table = 0x80100100, params = 0x80100300;

struct Actuator {
    u8 any_value;  // byte 2: non-zero, any non-zero value asks; 0, only bit 0
    u8 power;      // byte 3
};

// A channel with a mode id (or none), its actuator table and map, and the
// caller's values.
void channel_setup(u32 c, u16 mode_id, u8 kind, std::vector<Actuator> acts, std::vector<u8> map,
                   std::vector<u8> values) {
    ram_write16(c + padw::ch_mode_id, mode_id);
    ram_write8(c + padw::ch_kind, kind);
    ram_write32(c + padw::ch_act_table, table);
    ram_write8(c + padw::ch_act_count, u8(acts.size()));
    for (u32 t = 0; t < acts.size(); t++) {
        ram_write8(table + 5 * t + 2, acts[t].any_value);
        ram_write8(table + 5 * t + 3, acts[t].power);
    }
    for (u32 v = 0; v < 6; v++) ram_write8(c + padw::ch_act_map + v, v < map.size() ? map[v] : 0xff);
    ram_write32(c + padw::ch_act_buf, values.empty() ? 0 : buf);
    ram_write8(c + padw::ch_act_len, u8(values.size()));
    for (u32 v = 0; v < values.size(); v++) ram_write8(buf + v, values[v]);
}

std::vector<u8> gates(u32 c) { return bytes_at(c + padw::ch_act_gate, 6); }

u32 next_byte_at(CpuContext* ctx, u32 c, u32 position, u32 multitap) {
    ram_write8(c + padw::ch_tx_count, u8(position + 3));
    return run(ctx, next_byte, c, multitap) & 0xff;
}

}  // namespace

TEST(PadPayload, ChannelBeginOpensTheGatesThePowerBudgetAllows) {
    struct Case {
        const char* what;
        u16 mode_id;
        u8 kind;
        std::vector<Actuator> acts;
        std::vector<u8> map, values;
        u32 power_before;
        std::vector<u8> gates;
        u32 power_after;
    } cases[] = {
        {"bit-0 actuator asked with 0xFE is not wanted", 1, 7, {{0, 10}}, {0}, {0xfe}, 0, {0, 0, 0, 0, 0, 0}, 0},
        {"bit-0 actuator asked with 0x01 runs", 1, 7, {{0, 10}}, {0}, {0x01}, 0, {1, 0, 0, 0, 0, 0}, 10},
        {"40 + 40 units: the second does not fit", 1, 7, {{1, 40}, {1, 40}}, {0, 1}, {5, 5}, 0,
         {1, 0, 0, 0, 0, 0}, 40},
        {"what the earlier channels used counts", 1, 7, {{1, 40}}, {0}, {5}, 30, {0, 0, 0, 0, 0, 0}, 30},
        {"an actuator on two positions is charged once", 1, 7, {{1, 20}}, {0, 0xff, 0}, {3, 9, 0}, 0,
         {1, 0, 1, 0, 0, 0}, 20},
        {"only the first six values count", 1, 7, {{1, 10}}, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
         {0, 0, 0, 0, 0, 0, 7}, 0, {0, 0, 0, 0, 0, 0}, 0},
        {"no mode id, kind 7, 0x40 0x01: the two-byte motor", 0, 7, {}, {}, {0x40, 0x01}, 0, {1, 1, 0, 0, 0, 0}, 10},
        {"no mode id, kind 7, 0x80 0x01: nothing opens", 0, 7, {}, {}, {0x80, 0x01}, 0, {0, 0, 0, 0, 0, 0}, 0},
        {"two-byte motor over the budget", 0, 4, {}, {}, {0x40, 0x01}, 55, {0, 0, 0, 0, 0, 0}, 55},
        {"kind 4 with one value: all six open", 0, 4, {}, {}, {0x40}, 0, {1, 1, 1, 1, 1, 1}, 0},
        {"kind 3: only the first opens", 0, 3, {}, {}, {}, 0, {1, 0, 0, 0, 0, 0}, 0},
        {"no mode id and no values: all open", 0, 0, {}, {}, {}, 0, {1, 1, 1, 1, 1, 1}, 0},
        {"a mode id without values: none open", 1, 7, {{1, 10}}, {0}, {}, 0, {0, 0, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = pad_reset();
        channel_setup(port1, c.mode_id, c.kind, c.acts, c.map, c.values);
        for (u32 v = 0; v < 6; v++) ram_write8(port1 + padw::ch_act_gate + v, 0x55);  // last frame's gates
        ram_write32(padw::act_power, c.power_before);
        run(ctx, channel_begin, port1);
        EXPECT_EQ(gates(port1), c.gates) << c.what;
        EXPECT_EQ(ram_read32(padw::act_power), c.power_after) << c.what;
    }
}

TEST(PadPayload, TheBudgetStartsAgainAtTheNextVerticalBlank) {
    CpuContext* ctx = pad_reset();
    channel_setup(port1, 1, 7, {{1, 40}}, {0}, {5});
    channel_setup(port2, 1, 7, {{1, 40}}, {0}, {5});
    ram_write32(padw::act_power, 0);
    run(ctx, channel_begin, port1);
    run(ctx, channel_begin, port2);
    EXPECT_EQ(gates(port1)[0], 1);
    EXPECT_EQ(gates(port2)[0], 0);
    EXPECT_EQ(ram_read32(padw::act_power), 40u);
    // The handler clears the budget before its steps: port 1's actuator is
    // granted again in the next vertical blank's frame.
    run_handler(ctx);
    EXPECT_EQ(watch.codes[0], 0u);
    EXPECT_EQ(gates(port1)[0], 1);
    EXPECT_EQ(ram_read32(padw::act_power), 40u);
}

TEST(PadPayload, NextByteGivesCommandsParametersAndGatedValues) {
    CpuContext* ctx = pad_reset();
    // A read frame: values 0xA0.. at eight positions, gates 0 and 2 open.
    ram_write32(port1 + padw::ch_act_buf, buf);
    ram_write8(port1 + padw::ch_act_len, 8);
    for (u32 v = 0; v < 8; v++) ram_write8(buf + v, u8(0xa0 + v));
    ram_write8(port1 + padw::ch_act_gate + 0, 1);
    ram_write8(port1 + padw::ch_act_gate + 2, 1);
    EXPECT_EQ(next_byte_at(ctx, port1, 0, 0), 0xa0u);
    EXPECT_EQ(next_byte_at(ctx, port1, 1, 0), 0u);
    EXPECT_EQ(next_byte_at(ctx, port1, 2, 0), 0xa2u);
    EXPECT_EQ(next_byte_at(ctx, port1, 6, 0), 0xa6u);  // positions 6 and up are never gated
    EXPECT_EQ(next_byte_at(ctx, port1, 7, 0), 0xa7u);
    EXPECT_EQ(next_byte_at(ctx, port1, 8, 0), 0u);  // past the values

    // A 0x4D request: its six parameters, then 0xFF; another request pads with 0.
    ram_write8(port1 + padw::ch_req_cmd, 0x4d);
    ram_write8(port1 + padw::ch_req_len, 6);
    ram_write32(port1 + padw::ch_req_data, params);
    for (u32 v = 0; v < 6; v++) ram_write8(params + v, u8(v));
    for (u32 p = 0; p < 6; p++) EXPECT_EQ(next_byte_at(ctx, port1, p, 0), p);
    EXPECT_EQ(next_byte_at(ctx, port1, 6, 0), 0xffu);
    EXPECT_EQ(next_byte_at(ctx, port1, 7, 0), 0xffu);
    ram_write8(port1 + padw::ch_req_cmd, 0x44);
    ram_write8(port1 + padw::ch_req_len, 2);
    EXPECT_EQ(next_byte_at(ctx, port1, 1, 0), 1u);
    EXPECT_EQ(next_byte_at(ctx, port1, 2, 0), 0u);
}

TEST(PadPayload, NextByteOfAMultitapFrameWalksTheSlotBlocks) {
    CpuContext* ctx = pad_reset();
    u32 slot1 = slot_channel(0, 1), slot3 = slot_channel(0, 3);
    ram_write32(slot1 + padw::ch_act_buf, buf);
    ram_write8(slot1 + padw::ch_act_len, 6);
    for (u32 v = 0; v < 6; v++) ram_write8(buf + v, u8(0xb0 + v));
    for (u32 v = 0; v < 6; v++) ram_write8(slot1 + padw::ch_act_gate + v, 1);
    ram_write8(slot3 + padw::ch_req_cmd, 0x45);
    struct Case {
        u32 position, byte;
    } cases[] = {
        {0, 0x42},   // slot 0's command: a read
        {1, 0x00},   // slot 0's 0 byte
        {8, 0x42},   // slot 1's command
        {9, 0x00},   // slot 1's 0 byte
        {10, 0xb0},  // slot 1's first data byte
        {15, 0xb5},
        {24, 0x45},  // slot 3's request
        {25, 0x00},
    };
    for (const Case& c : cases) EXPECT_EQ(next_byte_at(ctx, port1, c.position, 1), c.byte) << c.position;
}
