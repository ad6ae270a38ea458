// The pad word and the input services on the SDL2 layer's seam (keyboard,
// mouse, focus, clock) and SDL's virtual controllers.
#include <gtest/gtest.h>

#include <SDL.h>

#include "frontend/frontend.h"
#include "frontend/input.h"
#include "frontend/input/input_state.h"
#include "frontend/scripted_input.h"
#include "platform/sdl_events.h"
#include "platform/sdl_input_seam.h"
#include "platform/sdl_layer.h"
#include "render/last_frame.h"
#include "render/precise_frame.h"
#include "render/present_rect.h"
#include "runtime/cpu_context.h"
#include "runtime/service_hooks.h"
#include "runtime/settings.h"
#include "tests/support/virtual_pads.h"
#include "tests/frontend/settings_fixture.h"

namespace {

constexpr u16 up = 0x0010, left = 0x0080, down = 0x0040, right = 0x0020, l2 = 0x0100;
constexpr u16 triangle = 0x1000, circle = 0x2000, cross = 0x4000, square = 0x8000, start = 0x0008;
constexpr u64 at_rest = 0x80808080ull << 24;

u16 pressed(u64 word) { return u16(~word); }

class PadWordTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        sdl_ok = sdl_start();
        input_state = InputState{};
        sdl_input_seam = SdlInputSeam{};
        sdl_input_seam.enabled = true;
        sdl_input_seam.focus = true;
        sdl_input_seam.ticks_ms = 1000;
        game_picture_rect = {0.0f, 0.0f, 640.0f, 480.0f};  // window units are UI units
        press_entries.clear();
        emulated_frames.store(1000);
        service_hooks = service_hooks_inert();
        cpu_published.store(nullptr);
        precise_frame = PreciseFrame{};
        last_presented_picture = LastFrame{};
    }
    void TearDown() override {
        while (!controllers.empty()) controllers_handle_event({.type = SdlEventType::joystick_removed,
                                                              .which = controllers.front().instance_id});
        for (VirtualPad* p : {&pad, &stick}) virtual_pad_detach(*p);
        if (sdl_ok) sdl_stop();
        sdl_input_seam = SdlInputSeam{};
        input_state = InputState{};
        press_entries.clear();
        emulated_frames.store(0);
        service_hooks = service_hooks_inert();
        game_picture_rect = {};
        precise_frame = PreciseFrame{};
        last_presented_picture = LastFrame{};
        SettingsTest::TearDown();
    }
    void connect_gamepad() {
        if (!sdl_ok) GTEST_SKIP() << "SDL cannot start here";
        ASSERT_TRUE(virtual_gamepad_attach(pad, 0x054c, 0x09cc, "Pad"));
        controller_add(u32(pad.instance_id));
        ASSERT_EQ(controllers.size(), 1u);
    }
    void connect_joystick() {
        if (!sdl_ok) GTEST_SKIP() << "SDL cannot start here";
        ASSERT_TRUE(virtual_joystick_attach(stick, "Stick"));
        controller_add(u32(stick.instance_id));
    }
    static void key(int scancode, bool down) { sdl_input_seam.keys[scancode] = down ? 1 : 0; }
    static void pointer(float x, float y, bool left_button) {
        sdl_input_seam.mouse_x = x;
        sdl_input_seam.mouse_y = y;
        sdl_input_seam.mouse_buttons = left_button ? 1 : 0;
    }
    static void wheel(float y) { input_mouse_event({.type = SdlEventType::mouse_wheel, .wheel_y = y}); }
    bool sdl_ok = false;
    VirtualPad pad;
    VirtualPad stick;
};

TEST_F(PadWordTest, PortOneIsNeverConnected) {
    key(26, true);
    EXPECT_EQ(input_pad_word(1, false), 0xFFFF | at_rest);
    EXPECT_EQ(input_pad_word(0, false), u64(0xFFFF & ~up) | (1ull << 16) | at_rest);
}

TEST_F(PadWordTest, AnalogModeCarriesTheLeftStickAsBytesOnly) {
    connect_gamepad();
    settings.controls = 1;
    virtual_pad_axis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    virtual_pad_axis(pad, SDL_CONTROLLER_AXIS_LEFTY, 32767);
    virtual_pad_axis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 0);
    virtual_pad_button(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    const u64 analog = input_pad_word(0, true);
    EXPECT_EQ(pressed(analog), up);
    EXPECT_EQ(analog >> 24, 0x80'80'FF'00ull);  // right Y, right X, left Y, left X
    EXPECT_EQ(pressed(input_pad_word(0, false)), up | left | down);

    // The keyboard setting keeps the sticks at rest with the pad connected.
    settings.controls = 0;
    key(7, true);
    const u64 keyboard = input_pad_word(0, false);
    EXPECT_EQ(keyboard >> 24, at_rest >> 24);
    EXPECT_EQ(pressed(keyboard), right);
}

TEST_F(PadWordTest, AGenericJoystickReadsThroughTheFixedLayout) {
    connect_joystick();
    settings.controls = 1;
    virtual_pad_hat(stick, 0, SDL_HAT_LEFTUP);
    virtual_pad_button(stick, 6, true);   // left trigger: weapon select, L2 by default
    virtual_pad_button(stick, 0, true);   // south: fire down
    EXPECT_EQ(pressed(input_pad_word(0, false)), up | left | l2 | cross);
    EXPECT_TRUE(binding_active({binding_pad_axis, 4, 1}));
    EXPECT_FALSE(binding_active({binding_pad_axis, 5, 1}));
    EXPECT_FALSE(binding_active({binding_pad_button, 5, 0}));  // the guide has no generic button
}

TEST_F(PadWordTest, WheelNotchesPressOneAtATime) {
    settings.controls = 0;
    for (int i = 0; i < 4; i++) wheel(-1.0f);  // the fourth is dropped
    std::vector<u64> starts;
    bool was = false;
    u64 held_ms = 0;
    for (u64 t = 1000; t < 2000; t++) {
        sdl_input_seam.ticks_ms = t;
        const bool now = (pressed(input_pad_word(0, false)) & l2) != 0;
        if (now && !was) starts.push_back(t);
        held_ms += now;
        was = now;
    }
    EXPECT_EQ(starts, (std::vector<u64>{1000, 1170, 1340}));
    EXPECT_EQ(held_ms, 300u);
}

TEST_F(PadWordTest, MouseAimFromTheOriginGivesEightDirections) {
    settings.controls = 0;
    struct Case {
        float x, y;
        u16 buttons;
    } cases[] = {
        {370, 220, triangle | circle},  // 45 degrees up and right of (320, 270)
        {270, 320, cross | square},
        {420, 270, circle},
        {320, 170, triangle},
        {325, 274, 0},                  // within 8 UI pixels
    };
    for (const Case& c : cases) {
        pointer(c.x, c.y, true);
        EXPECT_EQ(pressed(input_pad_word(0, false)), c.buttons) << c.x << "," << c.y;
    }
    pointer(370, 220, false);
    EXPECT_EQ(pressed(input_pad_word(0, false)), 0);
    pointer(370, 220, true);
    sdl_input_seam.focus = false;  // no focus: the mouse does nothing
    EXPECT_EQ(pressed(input_pad_word(0, false)), 0);
}

TEST_F(PadWordTest, TheAimOriginIsThePlayerWhenTheGameDrewIt) {
    settings.controls = 0;
    CpuContext context{};
    cpu_published.store(&context);
    service_hooks.frame_drawer_frame = [] { return emulated_frame_count() - 2; };
    precise_frame.player_valid = 1;
    precise_frame.player_x = 160.0f;
    precise_frame.player_y = 60.0f;  // of a 320 x 240 picture: UI (320, 120)
    last_presented_picture.valid = true;
    last_presented_picture.w = 640;  // a double-width texture of the same picture
    last_presented_picture.h = 480;
    last_presented_picture.lines = 240;
    float x = 0, y = 0;
    pointer(330, 120, true);
    ASSERT_TRUE(aim_vector(false, x, y));
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);

    last_presented_picture.w = 0;  // a picture of no width: the fixed origin, no division by zero
    ASSERT_TRUE(aim_vector(false, x, y));
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_FLOAT_EQ(y, -150.0f);

    last_presented_picture.w = 640;
    service_hooks.frame_drawer_frame = [] { return emulated_frame_count() - 3; };  // not drawn lately
    ASSERT_TRUE(aim_vector(false, x, y));
    EXPECT_FLOAT_EQ(y, -150.0f);
    cpu_published.store(nullptr);
}

u64 menu_ran_at = 0;

TEST_F(PadWordTest, TheGameMenuTakesClicksWheelAndRewind) {
    settings.controls = 0;
    menu_ran_at = emulated_frame_count() - 3;
    service_hooks.ingame_menu_frame = [] { return menu_ran_at; };
    key(21, true);     // rewind
    key(14, true);     // fire down still works
    pointer(370, 220, true);
    wheel(1.0f);
    wheel(1.0f);
    input_mouse_event({.type = SdlEventType::mouse_button_down, .button = 1});
    input_mouse_event({.type = SdlEventType::mouse_button_down, .button = 3});
    input_mouse_event({.type = SdlEventType::mouse_motion});
    EXPECT_EQ(pressed(input_pad_word(0, false)), cross);
    EXPECT_FALSE(input_rewind_held());
    const MenuMouseState m = input_menu_mouse();
    EXPECT_TRUE(m.inside && m.moved && m.left_click && m.right_click);
    EXPECT_EQ(m.wheel, -2);
    EXPECT_FLOAT_EQ(m.y, 220.0f / 480.0f);
    const MenuMouseState again = input_menu_mouse();
    EXPECT_FALSE(again.moved || again.left_click || again.right_click || again.wheel);

    // Four frames on, the menu has gone: the mouse aims and rewind is held.
    emulated_frames.store(emulated_frame_count() + 1);
    EXPECT_TRUE(input_rewind_held());
    EXPECT_EQ(pressed(input_pad_word(0, false)), cross | triangle | circle);
    input_mouse_event({.type = SdlEventType::mouse_button_down, .button = 1});
    EXPECT_FALSE(input_menu_mouse().left_click);
    sdl_input_seam.focus = false;
    EXPECT_FALSE(input_menu_mouse().inside);
}

TEST_F(PadWordTest, PulsesLastAHundredMilliseconds) {
    input_pulse_buttons(up);
    sdl_input_seam.ticks_ms = 1099;
    EXPECT_EQ(pressed(input_pad_word(0, false)), up);
    input_pulse_buttons(cross);  // replaces the older pulse
    EXPECT_EQ(pressed(input_pad_word(0, false)), cross);
    sdl_input_seam.ticks_ms = 1199;
    EXPECT_EQ(pressed(input_pad_word(0, false)), 0);
}

TEST_F(PadWordTest, TheReleaseLatchSwallowsButScriptedPressesPass) {
    ASSERT_TRUE(parse_press_option("CROSS@100"));
    key(15, true);  // fire right held while the controls screen closes
    input_suppress_until_release();
    for (u64 f = 98; f <= 107; f++) {
        emulated_frames.store(f);
        EXPECT_EQ(pressed(input_pad_word(0, false)), f >= 100 && f <= 105 ? cross : 0) << f;
    }
    key(15, false);
    EXPECT_EQ(pressed(input_pad_word(0, false)), 0);  // all let go: the latch opens
    key(15, true);
    EXPECT_EQ(pressed(input_pad_word(0, false)), circle);
}

TEST_F(PadWordTest, ScriptedStartAndRewind) {
    ASSERT_TRUE(parse_press_option("START@5+2,REWIND@300+60"));
    for (u64 f : {4, 5, 6, 7, 299, 300, 359, 360}) {
        emulated_frames.store(f);
        EXPECT_EQ(pressed(input_pad_word(0, false)), f == 5 || f == 6 ? start : 0) << f;
        EXPECT_EQ(input_rewind_held(), f >= 300 && f < 360) << f;
    }
}

TEST_F(PadWordTest, RewindFromEitherSet) {
    EXPECT_FALSE(input_rewind_held());
    binding_sets[1][15][1] = {binding_key, 30, 0};
    key(30, true);
    EXPECT_TRUE(input_rewind_held());
}

TEST_F(PadWordTest, RumbleReachesMappedPadsOnly) {
    connect_gamepad();
    settings.controls = 1;
    input_rumble(0, 1, 200);
    EXPECT_EQ(pad.rumble_calls, 1);
    EXPECT_EQ(pad.rumble_low, 200 * 257);
    EXPECT_EQ(pad.rumble_high, 0xFFFF);
    input_rumble(0, 0, 0);  // both off: at once
    EXPECT_EQ(pad.rumble_calls, 2);
    EXPECT_EQ(pad.rumble_low, 0);
    EXPECT_EQ(pad.rumble_high, 0);

    input_rumble(1, 1, 255);
    settings.controls = 0;
    input_rumble(0, 1, 255);
    EXPECT_EQ(pad.rumble_calls, 2);

    settings.controls = 1;
    controllers_handle_event({.type = SdlEventType::gamepad_removed, .which = u32(pad.instance_id)});
    connect_joystick();
    input_rumble(0, 1, 255);
    EXPECT_EQ(stick.rumble_calls, 0);
}

TEST_F(PadWordTest, ControlsScreenRequestIsTakenOnce) {
    EXPECT_FALSE(take_controls_screen_request());
    request_controls_screen();
    EXPECT_TRUE(take_controls_screen_request());
    EXPECT_FALSE(take_controls_screen_request());
}

}  // namespace
