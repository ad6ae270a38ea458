// Display names, captures from events, the controller list with hot-plug and
// the console bits the game's own options assign.
#include <gtest/gtest.h>

#include <SDL.h>

#include "frontend/input/action_bits.h"
#include "frontend/input/binding_capture.h"
#include "frontend/input/binding_names.h"
#include "frontend/input/controllers.h"
#include "platform/sdl_events.h"
#include "platform/sdl_gamepad.h"
#include "platform/sdl_layer.h"
#include "runtime/memory.h"
#include "runtime/settings.h"
#include "services/ingame_controls.h"
#include "runtime/service_hooks.h"
#include "tests/support/virtual_pads.h"
#include "tests/frontend/settings_fixture.h"
#include "tests/support/machine.h"

namespace {

Binding key(int c) { return {binding_key, s16(c), 0}; }
Binding mouse(int c) { return {binding_mouse_button, s16(c), 0}; }
Binding button(int c) { return {binding_pad_button, s16(c), 0}; }
Binding axis(int c, int d) { return {binding_pad_axis, s16(c), s8(d)}; }

TEST(BindingNames, BothStylesAndNumberedFallbacks) {
    const s32 saved = settings.prompts;
    struct Case {
        Binding binding;
        const char* other;
        const char* playstation;
    } cases[] = {
        {key(26), "W", "W"},
        {key(0x1F0), "Key 496", "Key 496"},
        {mouse(1), "Mouse left", "Mouse left"},
        {mouse(5), "Mouse 5", "Mouse 5"},
        {mouse(9), "Mouse 9", "Mouse 9"},
        {{binding_mouse_wheel, 0, 0}, "Mouse wheel", "Mouse wheel"},
        {button(0), "A", "Cross"},
        {button(5), "Guide", "PS"},
        {button(9), "LB", "L1"},
        {button(15), "Misc", "Mute"},
        {button(20), "Touchpad", "Touchpad"},
        {button(25), "Button 25", "Button 25"},
        {axis(1, -1), "L stick up", "L stick up"},
        {axis(2, 1), "R stick right", "R stick right"},
        {axis(4, 1), "LT", "L2"},
        {axis(5, 1), "RT", "R2"},
        {axis(7, -1), "Axis 7-", "Axis 7-"},
        {{binding_stick, 1, 0}, "Right stick", "Right stick"},
        {{binding_stick, 0, 0}, "Left stick", "Left stick"},
        {{}, "", ""},
        {{9, 1, 0}, "", ""},
    };
    for (s32 prompts : {0, 1, 2, 3}) {
        settings.prompts = prompts;
        for (const Case& c : cases)
            EXPECT_EQ(binding_display_name(c.binding), prompts == 1 ? c.playstation : c.other)
                << "prompts " << prompts << " kind " << int(c.binding.kind) << " code " << c.binding.code;
    }
    settings.prompts = saved;
}

class InputDevicesTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        if (!sdl_start()) GTEST_SKIP() << "SDL cannot start here: " << sdl_error();
        drain();
    }
    void TearDown() override {
        while (!controllers.empty()) {
            SdlEvent removed{.type = SdlEventType::joystick_removed, .which = controllers.front().instance_id};
            controllers_handle_event(removed);
        }
        for (VirtualPad* p : {&first, &second}) virtual_pad_detach(*p);
        sdl_stop();
        SettingsTest::TearDown();
    }
    // Hands the waiting device events to the controller list; returns how many were added events.
    int drain() {
        int added = 0;
        SdlEvent e;
        while (sdl_poll_event(e)) {
            if (e.type == SdlEventType::joystick_added || e.type == SdlEventType::gamepad_added) added++;
            controllers_handle_event(e);
        }
        return added;
    }
    VirtualPad first;
    VirtualPad second;
};

TEST_F(InputDevicesTest, CapturesForTheControllerSet) {
    ASSERT_TRUE(virtual_joystick_attach(first, "Generic stick"));
    ASSERT_TRUE(virtual_gamepad_attach(second, 0x054c, 0x09cc, "Mapped pad"));
    const u32 generic = u32(first.instance_id);
    const u32 mapped = u32(second.instance_id);
    struct Case {
        SdlEvent event;
        bool taken;
        Binding binding;
    } cases[] = {
        {{.type = SdlEventType::gamepad_button_down, .which = mapped, .button = 3}, true, button(3)},
        {{.type = SdlEventType::gamepad_axis_motion, .which = mapped, .axis = 3, .value = 24000}, true, axis(3, 1)},
        {{.type = SdlEventType::gamepad_axis_motion, .which = mapped, .axis = 0, .value = -24000}, true, axis(0, -1)},
        {{.type = SdlEventType::gamepad_axis_motion, .which = mapped, .axis = 0, .value = 23999}, false, {}},
        {{.type = SdlEventType::joystick_button_down, .which = generic, .button = 6}, true, axis(4, 1)},
        {{.type = SdlEventType::joystick_button_down, .which = generic, .button = 4}, true, button(9)},
        {{.type = SdlEventType::joystick_button_down, .which = generic, .button = 12}, false, {}},
        {{.type = SdlEventType::joystick_axis_motion, .which = generic, .axis = 1, .value = -32768}, true, axis(1, -1)},
        {{.type = SdlEventType::joystick_axis_motion, .which = generic, .axis = 4, .value = 32767}, false, {}},
        {{.type = SdlEventType::joystick_hat_motion, .which = generic, .button = 0, .value = hat_up | hat_left},
         true, button(11)},
        {{.type = SdlEventType::joystick_hat_motion, .which = generic, .button = 0, .value = hat_right}, true,
         button(14)},
        {{.type = SdlEventType::joystick_hat_motion, .which = generic, .button = 0, .value = 0}, false, {}},
        {{.type = SdlEventType::joystick_hat_motion, .which = generic, .button = 1, .value = hat_up}, false, {}},
        // The mapped pad's joystick events also come as gamepad events.
        {{.type = SdlEventType::joystick_button_down, .which = mapped, .button = 0}, false, {}},
        {{.type = SdlEventType::joystick_axis_motion, .which = mapped, .axis = 0, .value = 30000}, false, {}},
        {{.type = SdlEventType::key_down, .scancode = 26}, false, {}},
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        Binding out{};
        EXPECT_EQ(binding_capture_from_event(true, cases[i].event, out), cases[i].taken) << "case " << i;
        if (cases[i].taken) {
            EXPECT_EQ(out, cases[i].binding) << "case " << i;
        }
    }
}

TEST(BindingCapture, KeyboardAndMouseSet) {
    struct Case {
        SdlEvent event;
        bool taken;
        Binding binding;
    } cases[] = {
        {{.type = SdlEventType::key_down, .scancode = 26}, true, key(26)},
        {{.type = SdlEventType::key_down, .scancode = 26, .repeat = true}, false, {}},
        {{.type = SdlEventType::key_down, .scancode = 41}, false, {}},  // Escape cancels instead
        {{.type = SdlEventType::mouse_button_down, .button = 3}, true, mouse(3)},
        {{.type = SdlEventType::mouse_button_down, .button = 6}, false, {}},
        {{.type = SdlEventType::mouse_wheel, .wheel_y = -1.0f}, true, {binding_mouse_wheel, 0, 0}},
        {{.type = SdlEventType::mouse_wheel, .wheel_y = 0.0f}, false, {}},
        {{.type = SdlEventType::gamepad_button_down, .button = 0}, false, {}},
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        Binding out{};
        EXPECT_EQ(binding_capture_from_event(false, cases[i].event, out), cases[i].taken) << "case " << i;
        if (cases[i].taken) {
            EXPECT_EQ(out, cases[i].binding) << "case " << i;
        }
    }
}

TEST_F(InputDevicesTest, HotPlugListsEachControllerOnceInConnectionOrder) {
    ASSERT_TRUE(virtual_gamepad_attach(first, 0x054c, 0x09cc, "Mapped pad"));
    ASSERT_TRUE(virtual_joystick_attach(second, "Generic stick"));
    testing::internal::CaptureStderr();
    const int added_events = drain();
    // Announced again, as a device already present at start would be.
    controllers_handle_event({.type = SdlEventType::gamepad_added, .which = u32(first.instance_id)});
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_GE(added_events, 3);  // the mapped pad comes as a joystick and as a gamepad
    ASSERT_EQ(controllers.size(), 2u);
    EXPECT_EQ(controllers[0].instance_id, u32(first.instance_id));
    EXPECT_NE(controllers[0].gamepad, nullptr);
    EXPECT_EQ(controllers[0].joystick, nullptr);
    EXPECT_EQ(controller_name(controllers[0]), "Mapped pad");
    EXPECT_EQ(controllers[1].gamepad, nullptr);
    EXPECT_NE(controllers[1].joystick, nullptr);
    EXPECT_EQ(log.find("controller connected: Mapped pad\n") != std::string::npos, true) << log;
    EXPECT_EQ(log.find("controller connected: Mapped pad", log.find("Mapped pad") + 1), std::string::npos) << log;
    EXPECT_NE(log.find("controller connected: Generic stick (no SDL mapping, using a generic layout; a line for it "
                       "in gamecontrollerdb.txt gives exact buttons)"),
              std::string::npos)
        << log;

    settings.controls = 0;
    EXPECT_FALSE(controllers_in_use());
    settings.controls = 1;
    EXPECT_TRUE(controllers_in_use());

    // Removing the first makes the second the first.
    const u32 second_id = u32(second.instance_id);
    EXPECT_TRUE(controllers_handle_event({.type = SdlEventType::joystick_removed, .which = u32(first.instance_id)}));
    EXPECT_TRUE(controllers_handle_event({.type = SdlEventType::gamepad_removed, .which = u32(first.instance_id)}));
    ASSERT_EQ(controllers.size(), 1u);
    EXPECT_EQ(controllers[0].instance_id, second_id);
    EXPECT_EQ(controller_name(controllers[0]), "Generic stick");
    EXPECT_FALSE(controllers_handle_event({.type = SdlEventType::key_down, .scancode = 4}));

    // A device that cannot be opened is not listed.
    EXPECT_TRUE(controllers_handle_event({.type = SdlEventType::joystick_added, .which = 0x7ffffff0}));
    EXPECT_EQ(controllers.size(), 1u);
}

TEST_F(InputDevicesTest, AGamecontrollerdbLineMakesAGenericJoystickAGamepad) {
    ASSERT_TRUE(virtual_joystick_attach(first, "Generic stick"));
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(first.device_index), guid, sizeof guid);
    EXPECT_FALSE(sdl_is_gamepad(u32(first.instance_id)));
    virtual_pad_detach(first);
    const std::string file = test_temp_dir("gamecontrollerdb") + "/gamecontrollerdb.txt";
    write_whole_file(file, std::string(guid) +
                               ",Generic stick,a:b0,b:b1,x:b2,y:b3,back:b8,start:b9,leftshoulder:b4,"
                               "rightshoulder:b5,leftx:a0,lefty:a1,rightx:a2,righty:a3,platform:Linux,\n");
    ASSERT_EQ(sdl_add_gamepad_mappings(file.c_str()), 1);
    ASSERT_TRUE(virtual_joystick_attach(first, "Generic stick"));
    drain();
    ASSERT_EQ(controllers.size(), 1u);
    EXPECT_NE(controllers[0].gamepad, nullptr);
    EXPECT_EQ(controllers[0].joystick, nullptr);
}

TEST(ActionBits, TheGameAssignsTheShoulderButtons) {
    service_hooks = service_hooks_inert();
    cpu_published.store(nullptr);
    // Before the machine exists: the game's defaults.
    EXPECT_EQ(action_console_bits(10), 0x0400);
    EXPECT_STREQ(action_game_button_name(10), "L1");
    EXPECT_EQ(action_console_bits(11), 0x0100);
    EXPECT_EQ(action_console_bits(9), 0x0800);
    EXPECT_EQ(action_console_bits(12), 0x0200);
    EXPECT_EQ(action_console_bits(5), 0x1000);
    EXPECT_EQ(action_console_bits(4), 0);
    EXPECT_EQ(action_console_bits(16), 0);
    EXPECT_STREQ(action_game_button_name(5), "");

    test_machine_reset();
    service_hooks.ingame_control_of_action = ingame_control_of_action;
    ram_write32(0x800ec264, 0x73);        // analog pad: the second table
    ram_write16(0x800ec494 + 0, 2);       // crouch on R2
    ram_write16(0x800ec494 + 6, 3);       // weapon: not a shoulder button, so the default
    ram_write16(0x800ec474 + 0, 8);       // the digital table is not read
    EXPECT_EQ(action_console_bits(10), 0x0200);
    EXPECT_STREQ(action_game_button_name(10), "R2");
    EXPECT_EQ(action_console_bits(11), 0x0100);
    EXPECT_STREQ(action_game_button_name(11), "L2");
    ram_write32(0x800ec264, 0x41);        // digital pad
    EXPECT_EQ(action_console_bits(10), 0x0800);
    EXPECT_STREQ(action_game_button_name(10), "R1");
    EXPECT_EQ(ingame_control_of_action(4), 0);
    service_hooks = service_hooks_inert();
    cpu_published.store(nullptr);
}

}  // namespace
