// From the emulated controller to the port record: the library's real
// vertical-blank exchange over the serial port with the pad model, its
// channel state machine publishing each frame into the receive buffer a
// vertical blank later, then the game's processing.
#include <gtest/gtest.h>

#include "tests/game/pad/controller_machine.h"
#include "tests/game/pad/library_machine.h"

using ctlt::entry;

namespace {

// Enough vertical blanks for the library to identify and configure the pad.
void settle(CpuContext* ctx) {
    for (u32 i = 0; i < 24; i++) libt::frame(ctx);
}

}  // namespace

TEST(ControllerPath, TheEmulatedPadsButtonsAndSticksReachPort1sRecord) {
    CpuContext* ctx = libt::library_reset();
    settle(ctx);
    libt::host_pad.buttons = 0x0800 | 0x0040;  // START and CROSS
    libt::frame(ctx);
    libt::frame(ctx);
    EXPECT_EQ(entry(0, portw::button::start).held, 1);
    EXPECT_EQ(entry(0, portw::button::cross).held, 1);
    for (u32 k = 0; k < portw::buttons; k++) {
        if (k != portw::button::start && k != portw::button::cross) EXPECT_EQ(entry(0, k).held, 0) << k;
    }
    EXPECT_EQ(ram_read32(portw::port1 + portw::id_word), 0x41u);
    EXPECT_EQ(ram_read32(portw::port2 + portw::id_word), 0u);  // nothing on port 2

    // Switched to analog mode the pad is identified and configured again; the
    // sticks come with the ID 0x73, mapped by the source indices 3, 2, 1, 0.
    pad.analog = 1;
    libt::host_pad.buttons = 0x0010;  // TRIANGLE
    const u8 sticks[4] = {0x10, 0x20, 0x30, 0x40};
    for (u32 i = 0; i < 4; i++) libt::host_pad.sticks[i] = sticks[i];
    settle(ctx);
    EXPECT_EQ(ram_read32(portw::port1 + portw::id_word), 0x73u);
    EXPECT_EQ(entry(0, portw::button::triangle).held, 1);
    EXPECT_EQ(entry(0, portw::button::cross).held, 0);
    // The pad sends the right stick first.
    EXPECT_EQ(libt::bytes_at(portw::sample(0, 0) + 4, 4), (std::vector<u8>{0x30, 0x40, 0x10, 0x20}));
    EXPECT_EQ(libt::bytes_at(portw::port1 + portw::analog_raw, 4), (std::vector<u8>{0x20, 0x10, 0x40, 0x30}));
}
