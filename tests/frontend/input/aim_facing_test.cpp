// The aim hook on a small machine: the player's aim bytes follow the mouse
// aim, with the facing's two hysteresis rules.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/frontend.h"
#include "frontend/input.h"
#include "frontend/input/input_state.h"
#include "platform/sdl_input_seam.h"
#include "render/present_rect.h"
#include "runtime/memory.h"
#include "runtime/settings.h"
#include "tests/frontend/settings_fixture.h"
#include "tests/support/machine.h"

namespace {

constexpr u32 player = 0x80100000;

class AimFacingTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        ctx = test_machine_reset();
        ctx->r[16] = player;
        input_state = InputState{};
        sdl_input_seam = SdlInputSeam{};
        sdl_input_seam.enabled = true;
        sdl_input_seam.focus = true;
        sdl_input_seam.mouse_buttons = 1;  // the aim button held
        game_picture_rect = {0.0f, 0.0f, 640.0f, 480.0f};
        settings.controls = 0;
    }
    void TearDown() override {
        sdl_input_seam = SdlInputSeam{};
        input_state = InputState{};
        game_picture_rect = {};
        cpu_published.store(nullptr);
        SettingsTest::TearDown();
    }
    // The game's own bytes, then the pointer `steps` (4096ths of a turn,
    // counter-clockwise from screen right) around the origin (320, 270).
    void aim(s32 steps, s8 down = 1, s8 right = 1) {
        ram_write8(player + 471, u8(down));
        ram_write8(player + 472, u8(right));
        const double a = steps * 2.0 * M_PI / 4096.0;
        sdl_input_seam.mouse_x = float(320.0 + 200.0 * std::cos(a));
        sdl_input_seam.mouse_y = float(270.0 - 200.0 * std::sin(a));
        hook_aim_facing(ctx);
    }
    std::pair<int, int> bytes() const {
        return {int(s8(ram_read8(player + 471))), int(s8(ram_read8(player + 472)))};
    }
    CpuContext* ctx = nullptr;
};

TEST_F(AimFacingTest, ThePointersDirectionBecomesTheAimBytes) {
    aim(0);  // right
    EXPECT_EQ(bytes(), std::make_pair(0, 127));
    EXPECT_EQ(input_state.aim_facing, 1024);
    input_state.aim_facing = -1;
    aim(1024);  // up
    EXPECT_EQ(bytes(), std::make_pair(-127, 0));
    input_state.aim_facing = -1;
    aim(-1024);  // down
    EXPECT_EQ(bytes(), std::make_pair(127, 0));
    EXPECT_EQ(input_state.aim_facing, 2048);
}

TEST_F(AimFacingTest, SmallChangesAndSectorEdgesHold) {
    aim(0);
    ASSERT_EQ(input_state.aim_facing, 1024);
    aim(-10);  // 10 steps on: nothing changes
    EXPECT_EQ(input_state.aim_facing, 1024);
    EXPECT_EQ(bytes(), std::make_pair(0, 127));
    aim(1024 - 1300);  // 276 steps from the sector's centre: held at its edge
    EXPECT_EQ(input_state.aim_facing, 1279);
    EXPECT_EQ(bytes(), std::make_pair(48, 117));
    input_state.aim_facing = 1024;
    aim(1024 - 1400);  // 376 steps: taken as it is
    EXPECT_EQ(input_state.aim_facing, 1400);
    EXPECT_EQ(bytes(), std::make_pair(69, 106));
}

TEST_F(AimFacingTest, NotAimingOrNoAimLeavesTheGamesBytes) {
    aim(0);
    aim(512, 0, 0);  // the game is not aiming: nothing written, the facing forgotten
    EXPECT_EQ(bytes(), std::make_pair(0, 0));
    EXPECT_EQ(input_state.aim_facing, -1);

    aim(0);
    ram_write8(player + 471, 5);
    ram_write8(player + 472, 7);
    sdl_input_seam.mouse_x = 324.0f;  // within 8 UI pixels of the origin: no aim
    sdl_input_seam.mouse_y = 272.0f;
    hook_aim_facing(ctx);
    EXPECT_EQ(bytes(), std::make_pair(5, 7));
    EXPECT_EQ(input_state.aim_facing, -1);
}

}  // namespace
