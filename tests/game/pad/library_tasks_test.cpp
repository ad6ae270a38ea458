// The controller library's configuration tasks end to end: vibration set-up
// from the game side, mode set, and the description's edge cases against a
// scripted controller (sizes, a combination of ten bytes, a doubled
// actuator in the caller's map).
#include <gtest/gtest.h>

#include "tests/game/pad/library_machine.h"

using namespace libt;

namespace {

constexpr u32 pad_vibrate = 0x8007011c, pad_mode_request = 0x8009cbc4, pad_act_align_request = 0x8009cb8c;
constexpr u32 pad_port_clear = 0x80070288;

void frames(CpuContext* ctx, u32 n) {
    for (u32 i = 0; i < n; i++) frame(ctx);
}

// The game's actuator map: payload byte 0 drives actuator 0 (the small
// motor), byte 1 actuator 1 (the large one).
void game_map(const std::array<u8, 6>& map) {
    for (u32 i = 0; i < 6; i++) ram_write8(portw::act_mapping + i, map[i]);
}

// A DualShock configured in analog mode by the pad model.
CpuContext* configured_dualshock() {
    CpuContext* ctx = library_reset(true);
    frames(ctx, 14);
    EXPECT_EQ(state(port1), 255);
    EXPECT_EQ(result(port1), 6);
    return ctx;
}

}  // namespace

TEST(PadLibraryTasks, VibrationIsSetUpFromTheGameAndDrivesTheModelsMotorsWithinTheBudget) {
    CpuContext* ctx = configured_dualshock();
    game_map({0x00, 0x01, 0xff, 0xff, 0xff, 0xff});
    wire_watch();
    // A mode request (to the current mode) takes the slot first: the mapping
    // request of the vibration in the same frame is refused.
    EXPECT_EQ(run(ctx, pad_mode_request, 0x00, 0x101, 0x03), 1u);
    run(ctx, pad_vibrate, 0, 200, 1, 0xc0);
    EXPECT_EQ(ram_read8(portw::port1 + portw::act_ready), 0);
    EXPECT_EQ(ram_read32(port1 + padw::ch_act_buf), portw::port1 + portw::act_value);
    EXPECT_EQ(ram_read8(port1 + padw::ch_act_len), 2);
    // The game retries each update until the slot takes it.
    for (u32 i = 0; i < 12 && ram_read8(portw::port1 + portw::act_ready) == 0; i++) {
        frame(ctx);
        run(ctx, pad_vibrate, 0, 200, 1, 0xc0);
    }
    EXPECT_EQ(ram_read8(portw::port1 + portw::act_ready), 1);
    frames(ctx, 4);
    EXPECT_EQ(wire, (std::vector<Wire>{
                        {0x43, 0x01},  // the mode set: enter configuration,
                        {0x44, 0x01},  // mode 1 with lock 3 (the same mode),
                        {0x4d, 0xff},  // the channel's own map, not built yet,
                        {0x43, 0x00},  // leave,
                        {0x42, 0x00},  // reads while the library still reports the slot busy,
                        {0x42, 0x00},
                        {0x43, 0x01},  // the actuator map: enter,
                        {0x4d, 0x00},  // the game's map,
                        {0x43, 0x00},  // leave
                        {0x42, 0x00},  // reads carrying the actuator bytes
                    }));
    EXPECT_EQ(pad.analog, 1);
    EXPECT_EQ(std::vector<u8>(pad.rumble_map, pad.rumble_map + 6), (std::vector<u8>{0, 1, 0xff, 0xff, 0xff, 0xff}));
    EXPECT_EQ(bytes_at(port1 + padw::ch_act_map, 6), (std::vector<u8>{0, 1, 0xff, 0xff, 0xff, 0xff}));
    // The large motor runs at the game's value; the small one stays off.
    ASSERT_FALSE(motor_calls.empty());
    EXPECT_EQ(motor_calls.back(), (std::pair<u8, u8>{0, 0xc0}));
    EXPECT_EQ(ram_read32(padw::act_power), 20u);

    // Both motors: 10 + 20 units of the vertical blank's 60.
    run(ctx, pad_vibrate, 0, 3, 0, 1);
    frames(ctx, 2);
    EXPECT_EQ(motor_calls.back(), (std::pair<u8, u8>{255, 0xc0}));
    EXPECT_EQ(ram_read32(padw::act_power), 30u);
    // The small motor's three processings run out: the game's processing
    // clears its value (pad_port_clear), and the read turns it off.
    frames(ctx, 3);
    EXPECT_EQ(ram_read8(portw::port1 + portw::act_value), 0);
    frames(ctx, 2);
    EXPECT_EQ(motor_calls.back(), (std::pair<u8, u8>{0, 0xc0}));
    EXPECT_EQ(ram_read32(padw::act_power), 20u);
    EXPECT_EQ(state(port1), 255);
}

TEST(PadLibraryTasks, ModeSetToAnotherModeResetsTheChannelAndConfiguresTheControllerAgain) {
    CpuContext* ctx = configured_dualshock();
    wire_watch();
    EXPECT_EQ(run(ctx, pad_mode_request, 0x00, 0, 0), 1u);
    EXPECT_EQ(ram_read8(port1 + padw::ch_mode_same), 0);
    // Busy now: a second request is refused and changes nothing.
    EXPECT_EQ(run(ctx, pad_act_align_request, 0x00, portw::act_mapping), 0u);
    EXPECT_EQ(ram_read32(port1 + padw::ch_req_fn), 0x8009e054u);
    frames(ctx, 3);
    EXPECT_EQ(wire, (std::vector<Wire>{{0x43, 0x01}, {0x44, 0x00}, {0x42, 0x00}}));
    // The mode command's answer reset the channel: identified again (the
    // controller still answers 0xF3, so nothing new is published).
    EXPECT_EQ(pad.analog, 0);
    EXPECT_EQ(ram_read16(port1 + padw::ch_mode_id), 0u);
    EXPECT_EQ(ram_read32(port1 + padw::ch_req_fn), 0u);
    frames(ctx, 30);
    EXPECT_EQ(state(port1), 255);
    EXPECT_EQ(result(port1), 6);
    EXPECT_EQ(ram_read8(port1 + padw::ch_mode_current), 0);
    EXPECT_EQ(ram_read16(port1 + padw::ch_mode_id), 0x0004u);
    EXPECT_EQ(pad.config, 0);
    EXPECT_EQ(ram_read32(portw::port1 + portw::id_word), 0x41u);
}
