// The free camera inside the camera update: the switch on both controllers
// with its went-down flags, the values saved at the switch-on and restored
// by START, the controls of both ports, and the select event.
#include <gtest/gtest.h>

#include "tests/game/camera/update_machine.h"

using namespace camera_test;
using namespace camw::button;

namespace {

using camw::port1;
using camw::port2;

void hold(u32 port, u32 b, bool down = true) { ram_write8(camw::held(port, b), down ? 1 : 0); }
void press(u32 port, u32 b) {
    hold(port, b);
    ram_write8(camw::went_down(port, b), 1);
}
void release_all() {
    for (u32 b = 0; b < 16; b++)
        for (u32 port : {port1, port2}) {
            ram_write8(camw::held(port, b), 0);
            ram_write8(camw::went_down(port, b), 0);
        }
}
// The switch: L3 and R3 pressed on port 2 while held on port 1.
void switch_pressed() {
    press(port2, l3);
    press(port2, r3);
    hold(port1, l3);
    hold(port1, r3);
}

s32 param(u32 n) { return word_at(camw::params[n - 1].current); }
void params_put(s32 p1, s32 p2, s32 p3, s32 p4, s32 p5) {
    const s32 v[5] = {p1, p2, p3, p4, p5};
    for (u32 i = 0; i < 5; i++) put_word(camw::params[i].current, v[i]);
}
u16 heading() { return ram_read16(camera + cam::heading); }

CpuContext* switched_on() {
    CpuContext* ctx = update_machine(mode_rejoin);
    params_put(1000, -300, 10, 20, 30);
    ram_write16(camera + cam::heading, 100);
    switch_pressed();
    update(ctx);
    release_all();
    return ctx;
}

}  // namespace

TEST(FreeCamera, TheSwitchNeedsPort2sPressesWithPort1sButtonsHeld) {
    CpuContext* ctx = update_machine(mode_rejoin);
    // Port 2's two alone: nothing, and their went-down flags stay set.
    press(port2, l3);
    press(port2, r3);
    update(ctx);
    EXPECT_EQ(word_at(camw::free_camera_on), 0);
    EXPECT_EQ(ram_read8(camw::went_down(port2, l3)), 1);
    EXPECT_EQ(ram_read8(camw::went_down(port2, r3)), 1);
    // Port 1's two added later still switch on, and the flags are used up.
    hold(port1, l3);
    hold(port1, r3);
    update(ctx);
    EXPECT_EQ(word_at(camw::free_camera_on), 1);
    EXPECT_EQ(word_at(camw::free_camera_hold), 1);
    EXPECT_EQ(ram_read8(camw::went_down(port2, l3)), 0);
    EXPECT_EQ(ram_read8(camw::went_down(port2, r3)), 0);
    // Held on: no second switch without new presses.
    update(ctx);
    EXPECT_EQ(word_at(camw::free_camera_on), 1);
    press(port2, l3);
    press(port2, r3);
    update(ctx);
    EXPECT_EQ(word_at(camw::free_camera_on), 0);
    EXPECT_EQ(word_at(camw::free_camera_hold), 0);
}

TEST(FreeCamera, Port1sButtonsAloneSwitchNothing) {
    CpuContext* ctx = update_machine(mode_rejoin);
    hold(port1, l3);
    hold(port1, r3);
    press(port2, l3);  // one of port 2's two
    update(ctx);
    EXPECT_EQ(word_at(camw::free_camera_on), 0);
    EXPECT_EQ(word_at(camw::free_camera_hold), 0);
}

TEST(FreeCamera, TheSwitchOnSavesTheValuesFromBeforeThatUpdatesControls) {
    CpuContext* ctx = update_machine(mode_rejoin);
    params_put(1000, -300, 10, 20, 30);
    ram_write16(camera + cam::heading, 0xfff0);  // saved sign-extended
    put_word(camera + cam::obj_param, 300);
    switch_pressed();
    hold(port2, left);
    hold(port1, circle);
    update(ctx);
    EXPECT_EQ(word_at(camw::free_camera_saved_params), 10);
    EXPECT_EQ(word_at(camw::free_camera_saved_params + 4), 20);
    EXPECT_EQ(word_at(camw::free_camera_saved_params + 8), 30);
    EXPECT_EQ(word_at(camw::free_camera_saved_params + 12), 1000);
    EXPECT_EQ(word_at(camw::free_camera_saved_params + 16), -300);
    EXPECT_EQ(word_at(camw::free_camera_saved_heading), -16);
    EXPECT_EQ(word_at(camw::free_camera_saved_obj_param), 300);
    EXPECT_EQ(param(3), 10 - 8);  // the controls already apply
    EXPECT_EQ(word_at(camera + cam::obj_param), 301);
}

TEST(FreeCamera, TheSwitchOffAppliesNoControls) {
    CpuContext* ctx = switched_on();
    switch_pressed();
    hold(port2, left);
    hold(port2, square);
    hold(port1, triangle);
    update(ctx);
    EXPECT_EQ(word_at(camw::free_camera_on), 0);
    EXPECT_EQ(param(3), 10);
    EXPECT_EQ(heading(), 100);
    EXPECT_EQ(word_at(camera + cam::obj_param), 256);
}

TEST(FreeCamera, Port2sControlsMoveTheParametersAndTheHeading) {
    struct Case {
        u32 button;
        u32 param;  // 0: the heading
        s32 change;
    };
    const Case cases[] = {
        {left, 3, -8},  {right, 3, 8}, {up, 5, 8},       {down, 5, -8},  {l1, 4, -8},     {l2, 4, 8},
        {r1, 2, -8},    {r2, 2, 8},    {triangle, 1, -8}, {cross, 1, 8}, {square, 0, 8}, {circle, 0, -8},
    };
    for (bool coarse : {false, true}) {
        for (const Case& c : cases) {
            CpuContext* ctx = switched_on();
            const s32 before[5] = {param(1), param(2), param(3), param(4), param(5)};
            hold(port2, c.button);
            if (coarse) hold(port2, camw::button::select);
            update(ctx);
            const s32 step = coarse ? 4 * c.change : c.change;
            for (u32 n = 1; n <= 5; n++)
                EXPECT_EQ(param(n), before[n - 1] + (n == c.param ? step : 0)) << c.button << " parameter " << n;
            EXPECT_EQ(heading(), c.param == 0 ? u16((100 + step) & 0xfff) : 100) << c.button;
        }
    }
}

TEST(FreeCamera, Port1sButtonsSetTheObjectParameterTriangleLast) {
    struct Case {
        const char* what;
        std::vector<u32> buttons;
        s32 obj_param;
    };
    const std::vector<Case> cases = {
        {"SQUARE", {square}, 299},
        {"CIRCLE", {circle}, 301},
        {"TRIANGLE", {triangle}, 256},
        {"SQUARE and TRIANGLE", {square, triangle}, 256},
        {"SQUARE and CIRCLE", {square, circle}, 300},
    };
    for (const Case& c : cases) {
        CpuContext* ctx = switched_on();
        put_word(camera + cam::obj_param, 300);
        for (u32 b : c.buttons) hold(port1, b);
        update(ctx);
        EXPECT_EQ(word_at(camera + cam::obj_param), c.obj_param) << c.what;
    }
}

TEST(FreeCamera, OpposedHeadingButtonsCancel) {
    CpuContext* ctx = switched_on();
    ram_write16(camera + cam::heading, 4090);
    hold(port2, square);
    hold(port2, circle);
    update(ctx);
    EXPECT_EQ(heading(), 4090);
    hold(port2, circle, false);
    update(ctx);
    EXPECT_EQ(heading(), 2);  // masked to 12 bits
}

TEST(FreeCamera, StartRestoresAndTheUpdatesControlsApplyAfter) {
    CpuContext* ctx = switched_on();
    params_put(1, 2, 3, 4, 5);
    ram_write16(camera + cam::heading, 7);
    put_word(camera + cam::obj_param, 9);
    hold(port2, start);
    hold(port2, left);
    update(ctx);
    EXPECT_EQ(param(1), 1000);
    EXPECT_EQ(param(2), -300);
    EXPECT_EQ(param(3), 10 - 8);
    EXPECT_EQ(param(4), 20);
    EXPECT_EQ(param(5), 30);
    EXPECT_EQ(heading(), 100);
    EXPECT_EQ(word_at(camera + cam::obj_param), 256);
    EXPECT_EQ(word_at(camw::free_camera_on), 1);
    hold(port2, camw::button::select);
    update(ctx);
    EXPECT_EQ(param(3), 10 - 32);
}

TEST(FreeCamera, AParameterMoveStillAddsItsStepAfterTheControls) {
    CpuContext* ctx = switched_on();
    put_word(camw::params[2].frames, 2);
    put_word(camw::params[2].step, 100);
    hold(port2, right);
    update(ctx);
    EXPECT_EQ(param(3), 10 + 8 + 100);
}

TEST(FreeCamera, TheSelectEventRisesOncePerPressAlsoWhileOff) {
    CpuContext* ctx = update_machine(mode_rejoin);
    update(ctx);  // SELECT up: the latch is set
    EXPECT_EQ(word_at(camw::select_latch), 1);
    EXPECT_EQ(word_at(camw::select_event), 0);
    hold(port1, camw::button::select);
    update(ctx);
    EXPECT_EQ(word_at(camw::select_event), 1);
    EXPECT_EQ(word_at(camw::select_latch), 0);
    put_word(camw::select_event, 0);  // its consumer takes it
    update(ctx);                      // still held: no second event
    EXPECT_EQ(word_at(camw::select_event), 0);
    hold(port1, camw::button::select, false);
    update(ctx);
    hold(port1, camw::button::select);
    update(ctx);
    EXPECT_EQ(word_at(camw::select_event), 1);
    EXPECT_EQ(word_at(camw::free_camera_on), 0);
}
