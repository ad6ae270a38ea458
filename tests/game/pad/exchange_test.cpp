// One vertical blank's exchange with each polled port, against the serial
// port's pad model and scripted peers: the bytes sent and received, the
// codes that end each port, and the interrupt path that runs it.
#include <gtest/gtest.h>

#include <cstring>

#include "game/pad/pad_words.h"
#include "runtime/kit.h"
#include "tests/game/pad/pad_machine.h"

using namespace padt;

namespace {

constexpr u32 minus2 = 0xfffffffe, minus3 = 0xfffffffd, minus9 = 0xfffffff7, minus20 = 0xffffffec;

// A controller on port 1 that answers as the peer's fields say: the byte
// after 0x01 is `id`, then `second`, then data bytes 0xD0, 0xD1, ...; bytes
// from position `ack_upto` on are not acknowledged and from `deliver_upto`
// on no byte comes back at all. Port 2 answers nothing. Every byte sent is
// kept with the baud it went out at.
struct ScriptedPad {
    u8 id = 0x41;
    u8 second = 0x5a;
    u32 ack_upto = 4;
    u32 deliver_upto = 1000;
    std::vector<u8> sent;
    std::vector<u16> bauds;

    SioPeer peer() {
        SioPeer p;
        p.answer = [this](u32 port, u32 position, u8 b, u8& reply, bool& ack) {
            if (port == 0) {
                sent.push_back(b);
                bauds.push_back(sio.baud);
            }
            reply = 0xff;
            ack = false;
            if (port != 0) return true;
            if (position >= deliver_upto) return false;
            reply = position == 0 ? 0xff : position == 1 ? id : position == 2 ? second : u8(0xd0 + position - 3);
            ack = position < ack_upto;
            return true;
        };
        return p;
    }
};

}  // namespace

TEST(PadExchange, EachVerticalBlankReadsTheDigitalAndTheAnalogPad) {
    struct Case {
        bool analog;
        std::vector<u8> rx;
        u32 tx_count;
    } cases[] = {
        {false, {0x41, 0x5a, 0x34, 0x12}, 5},
        {true, {0x73, 0x5a, 0x34, 0x12, 0x33, 0x44, 0x11, 0x22}, 9},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = pad_reset();
        pad.analog = c.analog;
        ram_write32(padw::tap_enabled, 0);
        run_handler(ctx);
        EXPECT_EQ(ctx->r[2], 0u);
        EXPECT_EQ(bytes_at(rx1, u32(c.rx.size())), c.rx) << c.analog;
        EXPECT_EQ(ram_read8(port1 + padw::ch_tx_count), c.tx_count);
        EXPECT_EQ(ram_read8(port1 + padw::ch_rx_index), c.rx.size());
        EXPECT_EQ(ram_read8(tx1), 0x01);
        EXPECT_EQ(pad.command, 0x42);
        EXPECT_EQ(pad.received[0], 0x00);  // the tap byte
        // Port 2 has no pad: it ends with -2 and the exchange still ends.
        EXPECT_EQ(watch.codes, (std::vector<u32>{0, minus2}));
        EXPECT_EQ(watch.code_ports, (std::vector<u32>{0, 1}));
        EXPECT_EQ(ram_read32(padw::slot_pending), 0u);
        EXPECT_EQ(ram_read32(padw::cur_port), 2u);
        EXPECT_EQ(ram_read32(padw::handler_ran), 1u);
        EXPECT_EQ(bus_read(ctx, 0x1f80104e, 2), 0x88u);
        EXPECT_LT(ctx->cycles, frame_cycles / 4);
    }
}

TEST(PadExchange, APortWithoutPadEndsWithMinus2AndTheOtherStillRuns) {
    CpuContext* ctx = pad_reset(0);  // nothing on either port
    run_handler(ctx);
    EXPECT_EQ(watch.codes, (std::vector<u32>{minus2, minus2}));
    EXPECT_EQ(watch.code_ports, (std::vector<u32>{0, 1}));
}

TEST(PadExchange, BadAnswersAndDeadPortsEndThePortWithTheirCodes) {
    struct Case {
        const char* what;
        u8 id, second;
        u32 ack_upto, deliver_upto;
        bool stuck;
        u32 code;
    } cases[] = {
        {"id with high nibble 0", 0x05, 0x5a, 4, 1000, false, minus9},
        {"answer after the id neither 0x5A nor 0", 0x41, 0x33, 4, 1000, false, minus9},
        {"first payload byte not acknowledged", 0x41, 0x5a, 3, 1000, false, minus20},
        {"command byte not acknowledged", 0x41, 0x5a, 1, 1000, false, minus2},
        {"no byte ever comes back", 0x41, 0x5a, 4, 3, false, minus3},
        {"the port never gets ready to send", 0x41, 0x5a, 4, 1000, true, minus3},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = pad_reset();
        ScriptedPad script;
        script.id = c.id;
        script.second = c.second;
        script.ack_upto = c.ack_upto;
        script.deliver_upto = c.deliver_upto;
        SioPeer peer = script.peer();
        peer.transmit_stuck = c.stuck;
        sio_peer_set(peer);
        run_handler(ctx);
        ASSERT_EQ(watch.codes.size(), 2u) << c.what;
        EXPECT_EQ(watch.codes[0], c.code) << c.what;
        EXPECT_EQ(watch.codes[1], c.stuck ? minus3 : minus2) << c.what;
        EXPECT_LT(ctx->cycles, frame_cycles / 4) << c.what;
    }
}

TEST(PadExchange, AnAnswerAfterTheIdOfZeroLetsTheFrameGoOn) {
    CpuContext* ctx = pad_reset();
    ScriptedPad script;
    script.second = 0x00;
    sio_peer_set(script.peer());
    run_handler(ctx);
    EXPECT_EQ(watch.codes[0], 0u);
    EXPECT_EQ(bytes_at(rx1, 4), (std::vector<u8>{0x41, 0x00, 0xd0, 0xd1}));
    EXPECT_EQ(script.sent, (std::vector<u8>{0x01, 0x42, 0x01, 0x00, 0x00}));
}

TEST(PadExchange, AHeldRequestKeepsThePortFromStarting) {
    CpuContext* ctx = pad_reset();
    ram_write8(port1 + padw::ch_req_hold, 1);
    ram_write8(port1 + padw::ch_req_cmd, 0x43);
    run_handler(ctx);
    EXPECT_EQ(watch.codes, (std::vector<u32>{0xffff, minus2}));
    EXPECT_EQ(pad.command, 0);  // nothing reached the pad
}

TEST(PadExchange, PendingRepliesAreProcessedAtThePortStartAndInTheOtherPortsByteGaps) {
    CpuContext* ctx = pad_reset();
    pad.analog = 1;
    // Port 1's last reply was a multitap's: its start runs slots 3, 2, 1, 0,
    // then the port. Port 2's reply waits too: port 1's payload gaps take it.
    ram_write32(padw::slot_pending, 4);
    ram_write32(padw::slot_pending + 4, 4);
    run_handler(ctx);
    EXPECT_EQ(watch.slot_updates,
              (std::vector<u32>{slot_channel(0, 3), slot_channel(0, 2), slot_channel(0, 1), slot_channel(0, 0), port1,
                                slot_channel(1, 3), slot_channel(1, 2), slot_channel(1, 1), slot_channel(1, 0), port2}));
    EXPECT_EQ(watch.posts, (std::vector<u32>{port1, port2}));
    EXPECT_EQ(ram_read32(padw::slot_pending + 4), 0xffffffffu);
    EXPECT_EQ(watch.codes, (std::vector<u32>{0, minus2}));
}

TEST(PadExchange, StoppedHandlerOnlyAgesTheIdleCountersAndLeavesThePortAlone) {
    CpuContext* ctx = pad_reset();
    ram_write32(padw::started, 0);
    ram_write32(padw::first_port, 1);
    ram_write32(padw::last_port, 0);
    ram_write32(padw::idle_count, 149);
    ram_write32(padw::idle_count + 4, 7);
    bus_write(ctx, 0x1f80104e, 0x22, 2);
    u64 before = ctx->cycles;
    run_handler(ctx);
    run_handler(ctx);
    EXPECT_EQ(ram_read32(padw::handler_ran), 1u);
    EXPECT_EQ(ram_read32(padw::idle_count), 150u);
    EXPECT_EQ(ram_read32(padw::idle_count + 4), 9u);
    EXPECT_EQ(bus_read(ctx, 0x1f80104e, 2), 0x22u);
    EXPECT_TRUE(watch.codes.empty());
    EXPECT_LT(ctx->cycles - before, 200u);
}

TEST(PadExchange, OnlyPort2PolledStartsThereAndAgesPort1) {
    CpuContext* ctx = pad_reset();
    ram_write32(padw::first_port, 1);
    ram_write32(padw::last_port, 1);
    ram_write32(padw::idle_count, 148);
    for (int i = 0; i < 3; i++) run_handler(ctx);
    EXPECT_EQ(ram_read32(padw::idle_count), 150u);
    EXPECT_EQ(ram_read32(padw::idle_count + 4), 0u);
    EXPECT_EQ(watch.code_ports, (std::vector<u32>{1, 1, 1}));
    EXPECT_EQ(watch.codes, (std::vector<u32>{minus2, minus2, minus2}));
    EXPECT_EQ(pad.command, 0);  // the pad on port 1 never saw a byte
}

TEST(PadExchange, AMultitapFrameCarriesFourSlotBlocksAtTheFastBaud) {
    CpuContext* ctx = pad_reset();
    // An adaptor on port 1: id 0x80, then 32 bytes, eight per slot.
    std::vector<u8> sent;
    std::vector<u16> bauds;
    SioPeer peer;
    peer.answer = [&](u32 port, u32 position, u8 b, u8& reply, bool& ack) {
        reply = 0xff;
        ack = false;
        if (port != 0) return true;
        sent.push_back(b);
        bauds.push_back(sio.baud);
        reply = position == 0 ? 0xff : position == 1 ? 0x80 : position == 2 ? 0x5a : u8(position - 3);
        ack = position < 3 + 31;
        return true;
    };
    sio_peer_set(peer);
    ram_write8(port1 + padw::ch_kind, 8);
    // Slot 2 carries a request with two parameter bytes.
    u32 slot2 = slot_channel(0, 2);
    ram_write8(slot2 + padw::ch_req_cmd, 0x43);
    ram_write8(slot2 + padw::ch_req_len, 2);
    ram_write32(slot2 + padw::ch_req_data, 0x80100000);
    ram_write8(0x80100000, 0x01);
    ram_write8(0x80100001, 0x07);
    run_handler(ctx);
    EXPECT_EQ(watch.codes[0], 0u);
    EXPECT_EQ(ram_read32(padw::slot_pending), 4u);
    std::vector<u8> expected_sent = {0x01, 0x42, 0x01};
    for (u32 q = 0; q < 4; q++) {
        std::vector<u8> block = {0x42, 0, 0, 0, 0, 0, 0, 0};
        if (q == 2) block = {0x43, 0, 0x01, 0x07, 0, 0, 0, 0};
        expected_sent.insert(expected_sent.end(), block.begin(), block.end());
    }
    EXPECT_EQ(sent, expected_sent);
    // The tap byte follows the adaptor's id at 0x22; the header bytes run at
    // 0x88; from the tenth answer on the payload runs at 0x22.
    ASSERT_EQ(bauds.size(), 35u);
    for (u32 i = 0; i < 35; i++) {
        u16 want = (i == 2 || i >= 3 + 8) ? 0x22 : 0x88;
        EXPECT_EQ(bauds[i], want) << i;
    }
    std::vector<u8> rx = bytes_at(rx1, 34);
    EXPECT_EQ(rx[0], 0x80);
    EXPECT_EQ(rx[1], 0x5a);
    for (u32 i = 0; i < 32; i++) EXPECT_EQ(rx[2 + i], i) << i;
    // Each slot channel's payload began: all six gates of a slot without a mode id open.
    for (u32 k = 0; k < 4; k++) EXPECT_EQ(bytes_at(slot_channel(0, k) + padw::ch_act_gate, 6), std::vector<u8>(6, 1));
    EXPECT_EQ(bus_read(ctx, 0x1f80104e, 2), 0x88u);
}

TEST(PadExchange, ARequestOnAMultitapPortRunsAsAPlainFrame) {
    CpuContext* ctx = pad_reset();
    std::vector<u8> sent;
    SioPeer peer;
    peer.answer = [&](u32 port, u32 position, u8 b, u8& reply, bool& ack) {
        reply = 0xff;
        ack = false;
        if (port != 0) return true;
        sent.push_back(b);
        reply = position == 1 ? 0x81 : position == 2 ? 0x5a : 0x00;
        ack = position < 4;
        return true;
    };
    sio_peer_set(peer);
    ram_write8(port1 + padw::ch_req_cmd, 0x4d);
    ram_write8(port1 + padw::ch_req_len, 1);
    ram_write32(port1 + padw::ch_req_data, 0x80100000);
    ram_write8(0x80100000, 0x00);
    run_handler(ctx);
    // Command 0x4D, tap byte 0, the parameter then 0xFF padding: two bytes.
    EXPECT_EQ(sent, (std::vector<u8>{0x01, 0x4d, 0x00, 0x00, 0xff}));
    EXPECT_EQ(watch.codes[0], 0u);
}

TEST(PadExchange, ADualShockRequestAndItsRumbleReachThePad) {
    CpuContext* ctx = pad_reset();
    pad.analog = 1;
    // Enter the configuration mode: 0x43 with parameter 1.
    ram_write8(port1 + padw::ch_req_cmd, 0x43);
    ram_write8(port1 + padw::ch_req_len, 1);
    ram_write32(port1 + padw::ch_req_data, 0x80100000);
    ram_write8(0x80100000, 0x01);
    run_handler(ctx);
    EXPECT_EQ(pad.config, 1);
    EXPECT_EQ(watch.codes[0], 0u);

    // Leave it; the pad keeps the mapping of motors to payload positions.
    pad.config = 0;
    const u8 map[6] = {0x00, 0x01, 0xff, 0xff, 0xff, 0xff};
    std::memcpy(pad.rumble_map, map, 6);
    ram_write8(port1 + padw::ch_req_cmd, 0);
    // Two actuators: the small motor (bit 0 asks, 10 units), the large one (any value, 20 units).
    ram_write16(port1 + padw::ch_mode_id, 0x0100);
    ram_write32(port1 + padw::ch_act_table, 0x80100100);
    ram_write8(port1 + padw::ch_act_count, 2);
    const u8 table[10] = {0, 0, 0, 10, 0, 1, 0, 1, 20, 0};
    for (u32 i = 0; i < 10; i++) ram_write8(0x80100100 + i, table[i]);
    for (u32 v = 0; v < 6; v++) ram_write8(port1 + padw::ch_act_map + v, map[v]);
    ram_write32(port1 + padw::ch_act_buf, 0x80100200);
    ram_write8(port1 + padw::ch_act_len, 2);
    ram_write8(0x80100200, 0x01);
    ram_write8(0x80100201, 0xc0);
    watch = PadWatch{};
    run_handler(ctx);
    EXPECT_EQ(watch.codes[0], 0u);
    ASSERT_FALSE(rumbles.empty());
    EXPECT_EQ(rumbles.back(), (std::pair<u8, u8>{255, 0xc0}));
    EXPECT_EQ(ram_read32(padw::act_power), 30u);
}

TEST(PadExchange, TheHandlerRunsFromTheBiosChainAtTheVerticalBlank) {
    CpuContext* ctx = pad_reset();
    ram_write32(padw::started, 0);
    constexpr u32 hook = 0x80100400;
    seam_replace(hook, [](CpuContext* c) {
        watch.hook_calls++;
        bus_write(c, 0x1f801070, ~1u, 4);  // the game's own library acknowledges the vertical blank
    });
    ram_write32(padw::vblank_fn, hook);
    run(ctx, 0x8009cd74);  // the handler record
    EXPECT_EQ(run(ctx, 0x8009c7cc), 1u);
    ctx->cop0[cop0_sr] |= 0x401;
    schedule_event(ctx, slot_scanline, scanline_cycles);
    u64 limit = ctx->cycles + 2 * frame_cycles;
    while (watch.codes.size() < 2 && ctx->cycles < limit) {
        ctx->cycles += 64;
        kit::loop_edge(ctx);
    }
    EXPECT_EQ(watch.hook_calls, 1u);
    EXPECT_EQ(watch.codes, (std::vector<u32>{0, minus2}));
    EXPECT_EQ(bytes_at(rx1, 4), (std::vector<u8>{0x41, 0x5a, 0x34, 0x12}));
    EXPECT_EQ(run(ctx, 0x8009c7ac), 1u);
    EXPECT_EQ(run(ctx, 0x8009c7ac), 0u);
}
