// From the emulated controller to the port record: the library's real
// vertical-blank exchange over the serial port with the pad model, then the
// game's processing. The publication of a received frame into the receive
// buffer belongs to the library's channel state machine, which is a test
// native here (status, ID and the data bytes, or status 0xFF for a port that
// did not answer).
#include <gtest/gtest.h>

#include "runtime/sio.h"
#include "tests/game/pad/controller_machine.h"

using namespace ctlt;

namespace {

void publishing_port_done(CpuContext* ctx) {
    u32 port = ram_read32(padw::cur_port);
    u32 user = receive(port);
    if (ctx->r[4] == 0) {
        u32 rx = padt::rx1 + 35 * port;
        ram_write8(user + 0, 0);
        ram_write8(user + 1, ram_read8(rx));
        for (u32 i = 2; i < 8; i++) ram_write8(user + i, ram_read8(rx + i));
    } else {
        ram_write8(user + 0, 0xff);
    }
    padt::port_done_native(ctx);
}

// The host's buttons (active high, in the game's button word) and sticks.
u64 host_word(u32 word, u8 s0, u8 s1, u8 s2, u8 s3) {
    u32 active_low = ~((word >> 8) | ((word & 0xff) << 8)) & 0xffff;  // first data byte low
    return (u64(1) << 16) | active_low | (u64(s0) << 24) | (u64(s1) << 32) | (u64(s2) << 40) | (u64(s3) << 48);
}

}  // namespace

TEST(ControllerPath, TheEmulatedPadsButtonsAndSticksReachPort1sRecord) {
    CpuContext* ctx = controller_reset();
    seam_replace(padt::port_done, publishing_port_done);
    ram_write32(padw::tap_enabled, 0);
    padt::pad_word_value = host_word(0x0800 | 0x0040, 0x10, 0x20, 0x30, 0x40);  // START and CROSS
    padt::run_handler(ctx);
    process(ctx);
    EXPECT_EQ(entry(0, portw::button::start).held, 1);
    EXPECT_EQ(entry(0, portw::button::cross).held, 1);
    for (u32 k = 0; k < portw::buttons; k++)
        if (k != portw::button::start && k != portw::button::cross) EXPECT_EQ(entry(0, k).held, 0) << k;
    EXPECT_EQ(ram_read32(portw::port1 + portw::id_word), 0x41u);
    EXPECT_EQ(ram_read32(portw::port2 + portw::id_word), 0u);  // nothing on port 2

    // In analog mode the sticks come with the ID 0x73, mapped by the source indices 3, 2, 1, 0.
    pad.analog = 1;
    padt::pad_word_value = host_word(0x0010, 0x10, 0x20, 0x30, 0x40);  // TRIANGLE
    padt::run_handler(ctx);
    process(ctx);
    EXPECT_EQ(ram_read32(portw::port1 + portw::id_word), 0x73u);
    EXPECT_EQ(entry(0, portw::button::triangle).held, 1);
    EXPECT_EQ(entry(0, portw::button::cross).held, 0);
    // The pad sends the right stick first.
    EXPECT_EQ(padt::bytes_at(portw::sample(0, 0) + 4, 4), (std::vector<u8>{0x30, 0x40, 0x10, 0x20}));
    EXPECT_EQ(padt::bytes_at(portw::port1 + portw::analog_raw, 4), (std::vector<u8>{0x20, 0x10, 0x40, 0x30}));
}
