// The controller library end to end: controller_init sets it up, its handler
// runs from the BIOS chain at each vertical blank over the real serial port
// (the pad model, or a scripted controller), one game update follows each
// vertical blank. Identification, the configuration tasks, publication into
// the receive buffers and the port records, vibration, losing and finding
// controllers.
#include <gtest/gtest.h>

#include "tests/game/pad/controller_machine.h"
#include "tests/game/pad/library_machine.h"

using namespace libt;

namespace {

constexpr u32 pad_vibrate = 0x8007011c, pad_mode_request = 0x8009cbc4, pad_act_align_request = 0x8009cb8c;

void frames(CpuContext* ctx, u32 n) {
    for (u32 i = 0; i < n; i++) frame(ctx);
}

// The calibration of the four converted axes: 0x10 .. 0xF0 around 0x80.
void calibrate() {
    for (const portw::AxisCalibration& a : portw::calibration) {
        ram_write32(a.low, 0x10);
        ram_write32(a.high, 0xf0);
        ram_write32(a.centre, 0x80);
    }
}

}  // namespace

TEST(PadLibrary, ADigitalPadIsIdentifiedAndPublishedEveryFrameWhileItRefusesConfiguration) {
    CpuContext* ctx = library_reset();
    ScriptedPad digital;
    digital.mode = 0;
    digital.read[0] = 0xff;
    digital.read[1] = 0xbf;  // CROSS held (active low)
    sio_peer_set(digital.peer());
    wire_watch();
    std::vector<u8> states, results;
    for (u32 i = 0; i < 8; i++) {
        frame(ctx);
        states.push_back(state(port1));
        results.push_back(result(port1));
        // Each frame is published at the next vertical blank.
        if (i > 0) EXPECT_EQ(bytes_at(user1, 4), (std::vector<u8>{0x00, 0x41, 0xff, 0xbf})) << i;
    }
    // The first frame identifies it (state 1, result 1), published at the
    // second vertical blank; the game sees a new ID then and restarts the
    // library, whose start resets the channel, so it is identified again.
    // Entering configuration is answered as a read, and so is the probe: its
    // answer (not 0xF3) resets the channel, which is identified again at once.
    EXPECT_EQ(states, (std::vector<u8>{0, 0, 1, 2, 1, 2, 1, 2}));
    EXPECT_EQ(results, (std::vector<u8>{0, 0, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(wire, (std::vector<Wire>{{0x42, 0x00}, {0x43, 0x01}, {0x43, 0x01}, {0x45, 0x00}, {0x43, 0x01},
                                       {0x45, 0x00}, {0x43, 0x01}, {0x45, 0x00}}));
    EXPECT_EQ(ram_read16(port1 + padw::ch_mode_id), 0u);
    EXPECT_EQ(ram_read32(port1 + padw::ch_fail_count), 0u);
    // The game side: CROSS held since the first published frame, nothing else.
    ctlt::Entry cross = ctlt::entry(0, portw::button::cross);
    EXPECT_EQ(cross.held, 1);
    EXPECT_EQ(cross.went_down, 1);
    EXPECT_EQ(cross.held_for, 7u);
    EXPECT_EQ(ctlt::entry(0, portw::button::circle).held, 0);
    EXPECT_EQ(ram_read32(portw::port1 + portw::id_word), 0x41u);
}

TEST(PadLibrary, AnAnalogDualShockIsProbedDescribedAndThenReadWithItsActuatorBytes) {
    CpuContext* ctx = library_reset(true);
    calibrate();
    const u8 sticks[4] = {0x00, 0xff, 0x80, 0x90};
    for (u32 i = 0; i < 4; i++) host_pad.sticks[i] = sticks[i];
    wire_watch();
    frames(ctx, 14);
    EXPECT_EQ(wire, (std::vector<Wire>{
                        {0x42, 0x00},  // identified as 0x73
                        {0x43, 0x01},  // enter configuration; the game restarts the library on the new ID
                        {0x43, 0x01},  // so identified again, and again
                        {0x45, 0x00},  // information: 2 modes, current 1, 2 actuators, 1 combination
                        {0x4c, 0x01},  // the current mode's identification
                        {0x47, 0x00},  // combination 0: 2 bytes, 32 bytes in all
                        {0x4c, 0x00},  // the description: modes,
                        {0x4c, 0x01},
                        {0x46, 0x00},  // actuators,
                        {0x46, 0x01},
                        {0x47, 0x00},  // the combination,
                        {0x43, 0x00},  // leave configuration
                        {0x42, 0x00},
                        {0x42, 0x00},
                    }));
    EXPECT_EQ(state(port1), 255);
    EXPECT_EQ(result(port1), 6);
    EXPECT_EQ(pad.config, 0);
    EXPECT_EQ(ram_read16(port1 + padw::ch_mode_id), 0x0007u);
    EXPECT_EQ(ram_read8(port1 + padw::ch_mode_current), 1);
    // The tables in the channel's own area, from its first word boundary on.
    u32 area = port1 + padw::ch_desc_area;
    u32 modes = ram_read32(port1 + padw::ch_mode_table);
    EXPECT_EQ(modes, (area + 3) & ~3u);
    EXPECT_EQ(ram_read16(modes), 0x0004u);
    EXPECT_EQ(ram_read16(modes + 2), 0x0007u);
    u32 acts = ram_read32(port1 + padw::ch_act_table);
    EXPECT_EQ(acts, modes + 4);
    EXPECT_EQ(bytes_at(acts, 10), (std::vector<u8>{0x01, 0x02, 0x00, 0x0a, 0x00, 0x01, 0x01, 0x01, 0x14, 0x00}));
    u32 combs = ram_read32(port1 + padw::ch_comb_table);
    EXPECT_EQ(combs, acts + 12);
    EXPECT_EQ(ram_read8(combs), 2);
    EXPECT_EQ(ram_read32(combs + 4), combs + 8);
    EXPECT_EQ(bytes_at(combs + 8, 2), (std::vector<u8>{0x00, 0x01}));
    // The game's record: ID 0x73 and the axes converted from the sticks.
    EXPECT_EQ(ram_read32(portw::port1 + portw::id_word), 0x73u);
    EXPECT_EQ(bytes_at(portw::port1 + portw::analog_axes, 4), (std::vector<u8>{0x7f, 0x81, 0x00, 0x00}));
}
