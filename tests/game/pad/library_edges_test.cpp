// The controller library's edge cases end to end: descriptions too large or
// with long combinations, a caller's actuator map naming an actuator fewer
// times than it needs, controllers lost, plugged back and swapped, an empty
// port, a bad identification, the channel look-ups, a multitap adaptor.
#include <gtest/gtest.h>

#include "tests/game/pad/library_machine.h"

using namespace libt;

namespace {

constexpr u32 pad_act_align_request = 0x8009cb8c, pad_mode_request = 0x8009cbc4;
constexpr u32 channel_find = 0x8009efdc, channel_address = 0x8009ef60;
constexpr u32 map_area = 0x80100800;

void frames(CpuContext* ctx, u32 n) {
    for (u32 i = 0; i < n; i++) frame(ctx);
}

// A scripted analog controller, configured.
CpuContext* configured(ScriptedPad& sp, u32 n = 20) {
    CpuContext* ctx = library_reset();
    sp.configurable = true;
    sio_peer_set(sp.peer());
    wire_watch();
    frames(ctx, n);
    return ctx;
}

std::vector<Wire> tail(u32 n) {
    return n > wire.size() ? wire : std::vector<Wire>(wire.end() - n, wire.end());
}

}  // namespace

TEST(PadLibraryEdges, ADescriptionOver128BytesEndsConfigurationWithoutTables) {
    ScriptedPad sp;
    sp.combinations.assign(4, std::vector<u8>(20, 0x11));  // 4 + 12 + 4 + 4 x 28 = 132 bytes
    CpuContext* ctx = configured(sp, 12);
    (void)ctx;
    EXPECT_EQ(state(port1), 255);
    EXPECT_EQ(result(port1), 2);
    EXPECT_EQ(ram_read32(port1 + padw::ch_act_table), 0u);
    EXPECT_EQ(ram_read32(port1 + padw::ch_req_fn), 0u);
    EXPECT_EQ(ram_read32(port1 + padw::ch_comb_bytes), 112u);
    EXPECT_EQ(tail(7), (std::vector<Wire>{{0x47, 0}, {0x47, 1}, {0x47, 2}, {0x47, 3}, {0x43, 0}, {0x42, 0}, {0x42, 0}}));
    EXPECT_FALSE(sp.config);
}

TEST(PadLibraryEdges, ATenByteCombinationComesFromOne0x47AndTwo0x4B) {
    ScriptedPad sp;
    sp.combinations = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}};  // 4 + 12 + 4 + 20 = 40 bytes
    CpuContext* ctx = configured(sp, 16);
    (void)ctx;
    EXPECT_EQ(state(port1), 255);
    EXPECT_EQ(result(port1), 6);
    EXPECT_EQ(ram_read8(port1 + padw::ch_query_flag), 0);
    u32 combs = ram_read32(port1 + padw::ch_comb_table);
    EXPECT_EQ(ram_read8(combs), 10);
    EXPECT_EQ(ram_read32(combs + 4), combs + 8);
    EXPECT_EQ(bytes_at(combs + 8, 10), (std::vector<u8>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(tail(6), (std::vector<Wire>{{0x47, 0}, {0x4b, 0}, {0x4b, 0}, {0x43, 0}, {0x42, 0}, {0x42, 0}}));
}

TEST(PadLibraryEdges, ACombinationLongerThanTheProbeSaidStaysInsideTheDescriptionArea) {
    ScriptedPad sp;
    sp.combinations = {{1, 2}};                                  // probed: 32 bytes
    sp.later_combinations = {std::vector<u8>(200, 0x5c)};        // described: 200 bytes
    CpuContext* ctx = configured(sp, 60);
    (void)ctx;
    u32 area_end = port1 + padw::ch_desc_area + padw::desc_area_size;
    u32 combs = ram_read32(port1 + padw::ch_comb_table);
    EXPECT_EQ(ram_read8(combs), 200);
    EXPECT_EQ(ram_read8(area_end - 1), 0x5c);
    // The fields after the area keep their values.
    EXPECT_EQ(ram_read8(port1 + padw::ch_mode_count), 2);
    EXPECT_EQ(ram_read8(port1 + padw::ch_mode_current), 1);
    EXPECT_EQ(ram_read8(port1 + padw::ch_kind), 7);
    EXPECT_EQ(ram_read8(port1 + padw::ch_act_count), 2);
    EXPECT_EQ(ram_read8(port1 + padw::ch_comb_count), 1);
    EXPECT_EQ(ram_read32(port2 + padw::ch_owner), port2);
    EXPECT_EQ(state(port1), 255);
    EXPECT_EQ(result(port1), 6);
}

TEST(PadLibraryEdges, AnActuatorNamedFewerTimesThanItsEntryAsksGetsNone) {
    ScriptedPad sp;
    sp.actuators = {{1, 2, 2, 10}, {1, 1, 1, 20}};  // actuator 0 wants two bytes
    CpuContext* ctx = configured(sp);
    ASSERT_EQ(state(port1), 255);
    struct Case {
        std::array<u8, 6> map, own;
    } cases[] = {
        {{0, 0, 1, 0xff, 0xff, 0xff}, {0, 0, 1, 0xff, 0xff, 0xff}},
        // Named once: that position gets none; positions naming none keep theirs.
        {{0, 1, 0xff, 0xff, 0xff, 0xff}, {0xff, 1, 1, 0xff, 0xff, 0xff}},
    };
    for (const Case& c : cases) {
        for (u32 i = 0; i < 6; i++) ram_write8(map_area + i, c.map[i]);
        EXPECT_EQ(run(ctx, pad_act_align_request, 0x00, map_area), 1u);
        frames(ctx, 6);
        EXPECT_EQ(state(port1), 255);
        EXPECT_EQ(sp.map, std::vector<u8>(c.map.begin(), c.map.end()));
        EXPECT_EQ(bytes_at(port1 + padw::ch_act_map, 6), std::vector<u8>(c.own.begin(), c.own.end()));
    }
}

TEST(PadLibraryEdges, ABadIdentificationLeavesTheChannelAndItsRequestAsTheyWere) {
    ScriptedPad sp;
    CpuContext* ctx = configured(sp);
    EXPECT_EQ(run(ctx, pad_mode_request, 0x00, 1, 0), 1u);
    frame(ctx);
    u32 before = ram_read32(port1 + padw::ch_fail_count);
    sp.bad_ids = 1;
    wire.clear();
    vblank(ctx);
    EXPECT_EQ(state(port1), 2);
    EXPECT_EQ(ram_read8(port1 + padw::ch_req_cmd), 0x44);  // not aged
    vblank(ctx);
    vblank(ctx);
    // The bad frame ends at its ID, before the parameter byte.
    EXPECT_EQ(wire, (std::vector<Wire>{{0x44, 0}, {0x44, 1}, {0x4d, 0xff}}));
    EXPECT_EQ(ram_read32(port1 + padw::ch_fail_count), before);
    EXPECT_EQ(ram_read8(port1 + padw::ch_retry_count), 0);
}

TEST(PadLibraryEdges, AnUnpluggedControllerIsDroppedAtTheFifthFailureAndFoundAgain) {
    CpuContext* ctx = library_reset(true);
    frames(ctx, 14);
    ASSERT_EQ(state(port1), 255);
    host_pad.present = false;
    for (u32 k = 1; k <= 4; k++) {
        frame(ctx);
        EXPECT_EQ(ram_read8(port1 + padw::ch_retry_count), k);
        EXPECT_EQ(state(port1), 255);
        EXPECT_EQ(bytes_at(user1, 2), (std::vector<u8>{0x00, 0x73})) << k;
    }
    frame(ctx);
    EXPECT_EQ(bytes_at(user1, 2), (std::vector<u8>{0xff, 0x00}));
    EXPECT_EQ(state(port1), 0);
    EXPECT_EQ(result(port1), 0);
    EXPECT_EQ(ram_read8(port1 + padw::ch_kind), 0);
    EXPECT_EQ(ram_read16(port1 + padw::ch_mode_id), 0u);
    EXPECT_EQ(ram_read32(port1 + padw::ch_fail_count), 5u);
    EXPECT_EQ(ram_read32(portw::port1 + portw::id_word), 0u);
    frames(ctx, 3);
    EXPECT_EQ(ram_read32(port1 + padw::ch_fail_count), 8u);  // counted, nothing else
    EXPECT_EQ(state(port1), 0);

    host_pad.present = true;
    frames(ctx, 16);
    EXPECT_EQ(state(port1), 255);
    EXPECT_EQ(result(port1), 6);
    EXPECT_EQ(bytes_at(user1, 2), (std::vector<u8>{0x00, 0x73}));
    EXPECT_EQ(ram_read32(portw::port1 + portw::id_word), 0x73u);
}

TEST(PadLibraryEdges, EnteringConfigurationIsGivenUpAtTheThirdFailureAndReadingGoesOn) {
    ScriptedPad sp;
    sp.configurable = true;
    CpuContext* ctx = library_reset();
    sio_peer_set(sp.peer());
    wire_watch();
    // The library alone, without the game's updates.
    vblank(ctx);
    sp.present = false;
    vblank(ctx);  // identified (state 1), its 0x43 unanswered
    EXPECT_EQ(ram_read8(port1 + padw::ch_retry_count), 1);
    vblank(ctx);
    EXPECT_EQ(ram_read8(port1 + padw::ch_retry_count), 2);
    EXPECT_EQ(state(port1), 1);
    vblank(ctx);
    EXPECT_EQ(state(port1), 255);
    EXPECT_EQ(result(port1), 2);
    EXPECT_EQ(ram_read32(port1 + padw::ch_fail_count), 3u);
    EXPECT_EQ(bytes_at(user1, 2), (std::vector<u8>{0x00, 0x73}));
    sp.present = true;
    sp.read[1] = 0xbe;
    wire.clear();
    vblank(ctx);
    vblank(ctx);
    EXPECT_EQ(wire, (std::vector<Wire>{{0x42, 0}, {0x42, 0}}));
    EXPECT_EQ(bytes_at(user1, 4), (std::vector<u8>{0x00, 0x73, 0xff, 0xbe}));
    EXPECT_EQ(state(port1), 255);
}

TEST(PadLibraryEdges, AConfiguredControllerSwappedForAnotherKindIsIdentifiedAgainAtOnce) {
    CpuContext* ctx = library_reset(true);
    frames(ctx, 14);
    ASSERT_EQ(ram_read16(port1 + padw::ch_mode_id), 0x0007u);
    ScriptedPad digital;
    digital.mode = 0;
    sio_peer_set(digital.peer());
    vblank(ctx);  // read from the new controller
    vblank(ctx);  // and taken: reset and identified in the same call
    EXPECT_EQ(ram_read8(port1 + padw::ch_kind), 4);
    EXPECT_EQ(state(port1), 1);
    EXPECT_EQ(result(port1), 1);
    EXPECT_EQ(ram_read16(port1 + padw::ch_mode_id), 0u);
    EXPECT_EQ(ram_read32(port1 + padw::ch_act_table), 0u);
    EXPECT_EQ(bytes_at(user1, 2), (std::vector<u8>{0x00, 0x41}));
}

TEST(PadLibraryEdges, AnEmptyPort2OnlyCountsItsFailures) {
    CpuContext* ctx = library_reset(true);
    vblank(ctx);
    // The slot channels' first requests count as on the way: only noted.
    EXPECT_EQ(ram_read32(port2 + padw::ch_fail_count), 0u);
    EXPECT_EQ(ram_read8(port2 + padw::ch_retry_count), 1);
    for (u32 k = 1; k <= 3; k++) {
        vblank(ctx);
        EXPECT_EQ(ram_read32(port2 + padw::ch_fail_count), k);
    }
    EXPECT_EQ(state(port2), 0);
    EXPECT_EQ(result(port2), 0);
    EXPECT_EQ(bytes_at(user2, 2), (std::vector<u8>{0xff, 0x00}));
}

TEST(PadLibraryEdges, TheActuatorBufferIsStoredWithItsCountCutToAByte) {
    CpuContext* ctx = library_reset();
    run(ctx, 0x8009cc0c, 0x10, 0x80100900, 0x102);  // pad_act_buffer_set, port 2
    EXPECT_EQ(ram_read32(port2 + padw::ch_act_buf), 0x80100900u);
    EXPECT_EQ(ram_read8(port2 + padw::ch_act_len), 2);
    run(ctx, 0x8009cc0c, 0x00, 0x80100a00, 0);
    EXPECT_EQ(ram_read32(port1 + padw::ch_act_buf), 0x80100a00u);
    EXPECT_EQ(ram_read8(port1 + padw::ch_act_len), 0);
}

TEST(PadLibraryEdges, ChannelLookUpsByControllerCode) {
    CpuContext* ctx = library_reset();
    struct Case {
        u32 tap, kind1, kind2, code, channel;
    } cases[] = {
        {1, 8, 0, 0x00, slot_channel(0, 0)},  // an adaptor's code without a slot: slot 0
        {1, 7, 0, 0x00, port1},
        {1, 0, 0, 0x12, slot_channel(1, 2)},
        {1, 0, 8, 0x12, slot_channel(1, 2)},
        {1, 0, 8, 0x10, slot_channel(1, 0)},
        {1, 0, 0, 0x03, slot_channel(0, 3)},
        {0, 8, 8, 0x12, port2},               // multitap frames off: the port's channel
        {0, 8, 0, 0x00, port1},
    };
    for (const Case& c : cases) {
        ram_write32(padw::tap_enabled, c.tap);
        ram_write8(port1 + padw::ch_kind, u8(c.kind1));
        ram_write8(port2 + padw::ch_kind, u8(c.kind2));
        EXPECT_EQ(run(ctx, channel_find, c.code), c.channel) << std::hex << c.code << " " << c.tap;
    }
    const std::pair<u32, u32> addresses[] = {
        {port1, 0x10}, {port2, 0x20}, {slot_channel(0, 0), 0x11}, {slot_channel(1, 2), 0x23}, {port1 + 4, 0xff}};
    for (const auto& [channel, code] : addresses) EXPECT_EQ(run(ctx, channel_address, channel), code) << std::hex << channel;
    EXPECT_EQ(ram_read32(padw::channel_address_fn), channel_address);
}

namespace {

const std::array<u8, 8> pad_a = {0x41, 0x5a, 0xef, 0xff, 0xff, 0xff, 0xff, 0xff};
const std::array<u8, 8> pad_b = {0x41, 0x5a, 0xff, 0xbf, 0xff, 0xff, 0xff, 0xff};
const std::array<u8, 8> no_pad = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};

}  // namespace

TEST(PadLibraryEdges, AMultitapWithTwoPadsFillsEachSlotsBlockAndMatchesRepliesToTheFrameBefore) {
    CpuContext* ctx = library_reset();
    ScriptedTap tap;
    tap.blocks = {pad_a, pad_b, no_pad, no_pad};
    sio_peer_set(tap.peer());
    wire_watch();
    std::vector<u8> slot0_states;
    for (u32 f = 0; f < 6; f++) {
        vblank(ctx);
        slot0_states.push_back(state(slot_channel(0, 0)));
    }
    // The adaptor: 0x00, 0x80; slots 0 and 1 with their pads' blocks; the
    // empty slots keep "no controller".
    std::vector<u8> expected = {0x00, 0x80};
    for (const auto& b : {pad_a, pad_b}) {
        expected.insert(expected.end(), {0x00, 0x41});
        expected.insert(expected.end(), b.begin() + 2, b.end());
    }
    for (u32 k = 0; k < 2; k++) expected.insert(expected.end(), {0xff, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(bytes_at(user1, 34), expected);
    EXPECT_EQ(ram_read8(port1 + padw::ch_kind), 8);
    // Entering configuration on the adaptor itself failed at once: given up.
    EXPECT_EQ(wire[1], (Wire{0x43, 0x01}));
    EXPECT_EQ(state(port1), 255);
    EXPECT_EQ(result(port1), 2);
    // The multitap frames (all but the second): slot 0's 0x43 goes out in the
    // third frame; its answer comes in the fourth and is taken at the fifth
    // vertical blank (state 2); the probe's answer, a read, identifies it again.
    std::vector<u8> slot0_commands;
    for (const auto& frame_blocks : tap.sent) slot0_commands.push_back(frame_blocks[0][0]);
    EXPECT_EQ(slot0_commands, (std::vector<u8>{0x42, 0x43, 0x42, 0x42, 0x42}));
    EXPECT_EQ(tap.sent[1][0][2], 0x01);
    EXPECT_EQ(slot0_states, (std::vector<u8>{0, 1, 1, 1, 2, 1}));
    EXPECT_EQ(ram_read32(slot_channel(0, 0) + padw::ch_fail_count), 0u);
    // An empty slot's second byte (0xFF) counts as a failed frame.
    EXPECT_GE(ram_read32(slot_channel(0, 2) + padw::ch_fail_count), 3u);
    EXPECT_EQ(state(slot_channel(0, 2)), 0);
}

TEST(PadLibraryEdges, ASlotStillInConfigurationModeIsToldToLeaveIt) {
    CpuContext* ctx = library_reset();
    ScriptedTap tap;
    std::array<u8, 8> configuring = {0xf3, 0x5a, 0, 0, 0, 0, 0, 0};
    tap.blocks = {pad_a, no_pad, no_pad, configuring};
    sio_peer_set(tap.peer());
    for (u32 f = 0; f < 8; f++) vblank(ctx);
    bool told = false;
    for (const auto& frame_blocks : tap.sent)
        told = told || (frame_blocks[3][0] == 0x43 && frame_blocks[3][2] == 0x00);
    EXPECT_TRUE(told);
    // Nothing is published for a configuration-mode answer.
    EXPECT_EQ(ram_read8(slot_channel(0, 3) + padw::ch_kind), 0);
    EXPECT_EQ(bytes_at(user1 + 26, 2), (std::vector<u8>{0xff, 0x00}));
}
