#include <gtest/gtest.h>

#include <vector>

#include "devices/dma.h"
#include "devices/dtms_section.h"
#include "frontend/input.h"
#include "runtime/bus.h"
#include "runtime/events.h"
#include "runtime/sio.h"
#include "runtime/timers.h"
#include "tests/support/input_seam.h"
#include "tests/support/machine.h"

namespace {

constexpr u32 sio_data = 0x1F801040;
constexpr u32 sio_stat = 0x1F801044;
constexpr u32 sio_ctrl = 0x1F80104A;
constexpr u16 ctrl_selected = 0x1003;  // transmit enable, select, acknowledge interrupt

struct Reply {
    std::vector<u8> bytes;  // what the game reads back for each byte sent
    std::vector<bool> acks; // whether each byte was acknowledged
};

// Sends one exchange as the game's controller library does: select, then per
// byte write, wait for the received byte, and wait for the acknowledge.
Reply exchange(CpuContext* ctx, std::vector<u8> sent, u16 ctrl = ctrl_selected) {
    Reply r;
    ctx->r[29] = 0x801FFF00;  // a stack pointer the event check accepts
    bus_write(ctx, sio_ctrl, ctrl, 2);
    for (u8 b : sent) {
        bus_write(ctx, sio_data, b, 1);
        ctx->cycles += 1088;
        check_events(ctx);
        r.bytes.push_back(u8(bus_read(ctx, sio_data, 1)));
        ctx->cycles += 170;
        check_events(ctx);
        bool ack = bus_read(ctx, sio_stat, 4) & 0x80;
        r.acks.push_back(ack);
        bus_write(ctx, sio_ctrl, ctrl | 0x10, 2);  // acknowledge
    }
    bus_write(ctx, sio_ctrl, 0, 2);
    return r;
}

std::vector<u8> data_of(const Reply& r) { return std::vector<u8>(r.bytes.begin() + 3, r.bytes.end()); }

// The front end's pad with nothing held: no button pressed, sticks centred.
const u64 pad_word = input_pad_word(0, false);
const u8 buttons_lo = u8(pad_word), buttons_hi = u8(pad_word >> 8);

void enter_config(CpuContext* ctx) { exchange(ctx, {0x01, 0x43, 0x00, 0x01, 0x00}); }
void leave_config(CpuContext* ctx) { exchange(ctx, {0x01, 0x43, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}); }

}  // namespace

TEST(PadProtocol, DigitalPollAcknowledgesAllButTheLastByteWithInterrupt7) {
    CpuContext* ctx = test_machine_reset();
    Reply r = exchange(ctx, {0x01, 0x42, 0x00, 0x00, 0x00});
    EXPECT_EQ(r.bytes, (std::vector<u8>{0xFF, 0x41, 0x5A, buttons_lo, buttons_hi}));
    EXPECT_EQ(r.acks, (std::vector<bool>{true, true, true, true, false}));

    // The interrupt comes 1,088 + 170 cycles after the write.
    i_stat = 0;
    ctx->cycles = 10'000;
    bus_write(ctx, sio_ctrl, ctrl_selected, 2);
    bus_write(ctx, sio_data, 0x01, 1);
    EXPECT_EQ(bus_read(ctx, sio_stat, 4) & 0x2, 0u);  // nothing received yet
    ctx->cycles += 1087;
    check_events(ctx);
    EXPECT_EQ(bus_read(ctx, sio_stat, 4) & 0x2, 0u);
    ctx->cycles += 1;
    check_events(ctx);
    EXPECT_EQ(bus_read(ctx, sio_stat, 4) & 0x287, 0x007u);  // byte ready, no acknowledge yet
    ctx->cycles += 169;
    check_events(ctx);
    EXPECT_EQ(i_stat, 0u);
    ctx->cycles += 1;
    check_events(ctx);
    EXPECT_EQ(i_stat, u32(irq_pad));
    EXPECT_EQ(bus_read(ctx, sio_stat, 4) & 0x280, 0x280u);
    bus_write(ctx, sio_ctrl, ctrl_selected | 0x10, 2);
    EXPECT_EQ(bus_read(ctx, sio_stat, 4) & 0x280, 0u);
}

TEST(PadProtocol, NoAnswerWithoutSelectionOnPort2OrToAnotherDevice) {
    CpuContext* ctx = test_machine_reset();
    // The second connector.
    Reply r = exchange(ctx, {0x01, 0x42}, ctrl_selected | 0x2000);
    EXPECT_EQ(r.bytes, (std::vector<u8>{0xFF, 0xFF}));
    EXPECT_EQ(r.acks, (std::vector<bool>{false, false}));
    // A memory-card address byte.
    r = exchange(ctx, {0x81, 0x52});
    EXPECT_EQ(r.acks, (std::vector<bool>{false, false}));
    // Select clear: the byte is ignored and nothing is scheduled.
    bus_write(ctx, sio_ctrl, 0x1001, 2);
    bus_write(ctx, sio_data, 0x01, 1);
    EXPECT_FALSE(sched.armed[slot_sio]);
}

TEST(PadProtocol, ConfigModeAnalogModeAndQueries) {
    CpuContext* ctx = test_machine_reset();
    enter_config(ctx);
    EXPECT_EQ(pad.config, 1);
    Reply poll = exchange(ctx, {0x01, 0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(poll.bytes[1], 0xF3);
    EXPECT_EQ(data_of(poll), (std::vector<u8>{buttons_lo, buttons_hi, 0x80, 0x80, 0x80, 0x80}));
    EXPECT_EQ(poll.acks.back(), false);
    EXPECT_EQ(poll.acks[7], true);

    struct Case {
        std::vector<u8> sent;
        std::vector<u8> data;
    };
    const Case queries[] = {
        {{0x01, 0x46, 0x00, 0x00, 0, 0, 0, 0, 0}, {0x00, 0x00, 0x01, 0x02, 0x00, 0x0A}},
        {{0x01, 0x46, 0x00, 0x01, 0, 0, 0, 0, 0}, {0x00, 0x00, 0x01, 0x01, 0x01, 0x14}},
        {{0x01, 0x4C, 0x00, 0x00, 0, 0, 0, 0, 0}, {0x00, 0x00, 0x00, 0x04, 0x00, 0x00}},
        {{0x01, 0x4C, 0x00, 0x01, 0, 0, 0, 0, 0}, {0x00, 0x00, 0x00, 0x07, 0x00, 0x00}},
        {{0x01, 0x47, 0x00, 0x00, 0, 0, 0, 0, 0}, {0x00, 0x00, 0x02, 0x00, 0x01, 0x00}},
        {{0x01, 0x45, 0x00, 0x00, 0, 0, 0, 0, 0}, {0x01, 0x02, 0x00, 0x02, 0x01, 0x00}},
        {{0x01, 0x4D, 0x00, 0x00, 0, 0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {{0x01, 0x4F, 0x00, 0x00, 0, 0, 0, 0, 0}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : queries) {
        Reply r = exchange(ctx, c.sent);
        EXPECT_EQ(r.bytes[1], 0xF3) << int(c.sent[1]);
        EXPECT_EQ(data_of(r), c.data) << int(c.sent[1]) << " " << int(c.sent[3]);
    }

    exchange(ctx, {0x01, 0x44, 0x00, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(pad.analog, 1);
    EXPECT_EQ(data_of(exchange(ctx, {0x01, 0x45, 0, 0, 0, 0, 0, 0, 0}))[2], 0x01);  // reports analog
    leave_config(ctx);
    EXPECT_EQ(pad.config, 0);
    poll = exchange(ctx, {0x01, 0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(poll.bytes[1], 0x73);
    EXPECT_EQ(data_of(poll), (std::vector<u8>{buttons_lo, buttons_hi, 0x80, 0x80, 0x80, 0x80}));

    // Outside config mode the configuration commands do nothing and send no data.
    Reply r = exchange(ctx, {0x01, 0x44, 0x00, 0x00, 0x00});
    EXPECT_EQ(r.acks, (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(pad.analog, 1);
}

TEST(PadProtocol, RumbleMappingDrivesTheMotors) {
    CpuContext* ctx = test_machine_reset();
    enter_config(ctx);
    exchange(ctx, {0x01, 0x44, 0x00, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00});
    exchange(ctx, {0x01, 0x4D, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(std::vector<u8>(pad.rumble_map, pad.rumble_map + 6), (std::vector<u8>{0, 1, 0xFF, 0xFF, 0xFF, 0xFF}));
    // Each mapping command answers with the mapping it replaces.
    EXPECT_EQ(data_of(exchange(ctx, {0x01, 0x4D, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF})),
              (std::vector<u8>{0, 1, 0xFF, 0xFF, 0xFF, 0xFF}));
    leave_config(ctx);

    exchange(ctx, {0x01, 0x42, 0x00, 0x01, 0x80, 0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(pad.small_motor, 1);
    EXPECT_EQ(pad.large_motor, 0x80);
    exchange(ctx, {0x01, 0x42, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(pad.small_motor, 1);
    EXPECT_EQ(pad.large_motor, 0);
    exchange(ctx, {0x01, 0x42, 0x00, 0x02, 0x40, 0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(pad.small_motor, 0);  // only 0x01 and 0xFF run the small motor
    EXPECT_EQ(pad.large_motor, 0x40);
}

TEST(PadProtocol, TheHostsPadWordIsWhatThePadReports) {
    CpuContext* ctx = test_machine_reset();
    test_input_reset();
    test_hold_start_select(true, false);  // START, bit 3 of the low byte, held
    EXPECT_EQ(data_of(exchange(ctx, {0x01, 0x42, 0x00, 0x00, 0x00})), (std::vector<u8>{0xF7, 0xFF}));
    test_input_reset();
    EXPECT_EQ(data_of(exchange(ctx, {0x01, 0x42, 0x00, 0x00, 0x00})), (std::vector<u8>{0xFF, 0xFF}));
}

TEST(PadProtocol, ResetCancelsAPendingAcknowledge) {
    CpuContext* ctx = test_machine_reset();
    bus_write(ctx, sio_ctrl, ctrl_selected, 2);
    bus_write(ctx, sio_data, 0x01, 1);
    ASSERT_TRUE(sched.armed[slot_sio]);
    bus_write(ctx, sio_ctrl, 0x40, 2);
    EXPECT_FALSE(sched.armed[slot_sio]);
    EXPECT_EQ(sio.ctrl, 0);
    EXPECT_EQ(bus_read(ctx, sio_stat, 4), 5u);
    EXPECT_EQ(sio.sequence, 0u);
}

TEST(PadProtocol, AScriptedPeerAnswersInPlaceOfThePadUntilTheMachineIsReset) {
    CpuContext* ctx = test_machine_reset();
    std::vector<u32> positions;
    SioPeer peer;
    peer.answer = [&](u32 port, u32 position, u8 sent, u8& reply, bool& ack) {
        positions.push_back(position);
        reply = u8(sent + 0x10);
        ack = position < 2;
        return true;
    };
    sio_peer_set(peer);
    Reply r = exchange(ctx, {0x01, 0x42, 0x00});
    EXPECT_EQ(r.bytes, (std::vector<u8>{0x11, 0x52, 0x10}));
    EXPECT_EQ(r.acks, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(positions, (std::vector<u32>{0, 1, 2}));

    // A peer that never sends a byte back.
    peer.answer = [](u32, u32, u8, u8&, bool&) { return false; };
    sio_peer_set(peer);
    bus_write(ctx, sio_ctrl, ctrl_selected, 2);
    bus_write(ctx, sio_data, 0x01, 1);
    ctx->cycles += 5000;
    check_events(ctx);
    EXPECT_EQ(bus_read(ctx, sio_stat, 4) & 0x2, 0u);  // nothing received

    peer.transmit_stuck = true;
    peer.answer = [](u32, u32, u8, u8&, bool&) { return true; };
    sio_peer_set(peer);
    EXPECT_EQ(bus_read(ctx, sio_stat, 4) & 0x1, 0u);

    test_machine_reset();
    EXPECT_EQ(bus_read(ctx, sio_stat, 4) & 0x1, 0x1u);
    r = exchange(ctx, {0x01, 0x42, 0x00, 0x00, 0x00});
    EXPECT_EQ(r.bytes, (std::vector<u8>{0xFF, 0x41, 0x5A, buttons_lo, buttons_hi}));
}

TEST(PadProtocol, ReplyBytesForTheSimulation) {
    test_machine_reset();
    u8 id = 0, data[6] = {};
    u32 len = 0;
    ASSERT_TRUE(pad_reply_bytes(&id, data, &len));
    EXPECT_EQ(id, 0x41);
    EXPECT_EQ(len, 2u);
    EXPECT_EQ(data[0], buttons_lo);
    pad.analog = 1;
    ASSERT_TRUE(pad_reply_bytes(&id, data, &len));
    EXPECT_EQ(id, 0x73);
    EXPECT_EQ(len, 6u);
    EXPECT_EQ(data[5], 0x80);
    pad.config = 1;
    EXPECT_FALSE(pad_reply_bytes(&id, data, &len));
}

namespace {

// A state in every part of the section, reached through the registers.
void distinct_state(CpuContext* ctx) {
    bus_write(ctx, 0x1F8010F0, 0x0F000800, 4);
    bus_write(ctx, 0x1F8010F4, 0x00840000, 4);
    bus_write(ctx, 0x1F8010A0, 0x80123450, 4);
    bus_write(ctx, 0x1F8010A4, 0x00100004, 4);
    bus_write(ctx, 0x1F801118, 0x1234, 4);
    bus_write(ctx, 0x1F801124, 0x0258, 4);
    ctx->cycles = 4321;
    bus_read(ctx, 0x1F801120, 4);
    enter_config(ctx);
    exchange(ctx, {0x01, 0x4D, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF});
    bus_write(ctx, 0x1F80104E, 0x88, 2);
    bus_write(ctx, 0x1F801048, 0x0D, 2);
    bus_write(ctx, sio_ctrl, ctrl_selected, 2);
    bus_write(ctx, sio_data, 0x01, 1);
    bus_write(ctx, sio_data, 0x42, 1);  // mid-exchange
}

struct DtmsSnapshot {
    DmaState dma;
    RootCounter counters[3];
    SioState sio;
    PadState pad;
};

DtmsSnapshot take() {
    DtmsSnapshot s;
    s.dma = dma;
    std::memcpy(s.counters, root_counters, sizeof root_counters);
    s.sio = sio;
    s.pad = pad;
    return s;
}

void expect_same(const DtmsSnapshot& a, const DtmsSnapshot& b) {
    EXPECT_EQ(std::memcmp(&a.dma.ch, &b.dma.ch, sizeof a.dma.ch), 0);
    EXPECT_EQ(a.dma.dpcr, b.dma.dpcr);
    EXPECT_EQ(a.dma.dicr, b.dma.dicr);
    EXPECT_EQ(a.dma.ch1_waiting, b.dma.ch1_waiting);
    EXPECT_EQ(std::memcmp(a.counters, b.counters, sizeof a.counters), 0);
    EXPECT_EQ(a.sio.ctrl, b.sio.ctrl);
    EXPECT_EQ(a.sio.mode, b.sio.mode);
    EXPECT_EQ(a.sio.baud, b.sio.baud);
    EXPECT_EQ(a.sio.stat, b.sio.stat);
    EXPECT_EQ(a.sio.sequence, b.sio.sequence);
    EXPECT_EQ(a.sio.rx, b.sio.rx);
    EXPECT_EQ(a.sio.rx_ready, b.sio.rx_ready);
    EXPECT_EQ(a.sio.selected, b.sio.selected);
    EXPECT_EQ(a.sio.ack_state, b.sio.ack_state);
    EXPECT_EQ(a.sio.next_rx, b.sio.next_rx);
    EXPECT_EQ(a.sio.ack_expected, b.sio.ack_expected);
    EXPECT_EQ(std::memcmp(&a.pad, &b.pad, sizeof a.pad), 0);
}

std::vector<u8> written_section() {
    StateStream w = state_writer();
    dtms_section_serialize(w);
    return w.buffer;
}

}  // namespace

TEST(DtmsSection, RoundTripsEveryField) {
    CpuContext* ctx = test_machine_reset();
    distinct_state(ctx);
    DtmsSnapshot before = take();
    std::vector<u8> bytes = written_section();
    ASSERT_EQ(bytes.size(), 288u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "SMTD");

    test_machine_reset();
    StateStream r = state_reader(bytes);
    dtms_section_serialize(r);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.pos, 288u);
    expect_same(take(), before);
}

TEST(DtmsSection, ADamagedSectionLeavesTheDevicesAsTheyWere) {
    CpuContext* ctx = test_machine_reset();
    distinct_state(ctx);
    std::vector<u8> good = written_section();
    // Offsets in the section: sequence position at 227, reply length at 284.
    auto with_u32 = [&](size_t off, u32 v) {
        std::vector<u8> b = good;
        std::memcpy(b.data() + off, &v, 4);
        return b;
    };
    std::vector<u8> foreign = good;
    foreign[0] = 'X';
    struct Case {
        const char* what;
        std::vector<u8> bytes;
    };
    const Case cases[] = {
        {"cut short", std::vector<u8>(good.begin(), good.begin() + 200)},
        {"cut in the pad state", std::vector<u8>(good.begin(), good.end() - 1)},
        {"sequence position past the reply arrays", with_u32(227, 1000)},
        {"reply length past the reply array", with_u32(284, 0xFFFFFFFF)},
        {"a foreign tag", foreign},
    };
    for (const Case& c : cases) {
        // A live state unlike both the section's and the power-on state.
        ctx = test_machine_reset();
        bus_write(ctx, 0x1F8010F0, 0x07654321, 4);
        bus_write(ctx, 0x1F801108, 0x0077, 4);
        bus_write(ctx, 0x1F80104E, 0x44, 2);
        const DtmsSnapshot live = take();
        StateStream r = state_reader(c.bytes);
        dtms_section_serialize(r);
        EXPECT_FALSE(r.ok) << c.what;
        if (c.bytes.size() == good.size()) EXPECT_EQ(r.pos, good.size()) << c.what;  // read through to its end
        expect_same(take(), live);
        // The pad still answers a whole exchange afterwards.
        EXPECT_EQ(exchange(ctx, {0x01, 0x42, 0x00, 0x00, 0x00}).bytes[1], 0x41) << c.what;
    }
}
