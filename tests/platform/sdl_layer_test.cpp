#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio_queue.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_clock.h"
#include "platform/sdl_events.h"
#include "platform/sdl_gamepad.h"
#include "platform/sdl_layer.h"
#include "platform/sdl_video.h"
#include "platform/sdl_vulkan.h"

namespace {

std::vector<s16> ramp(size_t frames, int start = 0) {
    std::vector<s16> v;
    for (size_t i = 0; i < frames; i++) {
        v.push_back(s16(start + int(i)));
        v.push_back(s16(-(start + int(i))));
    }
    return v;
}

TEST(AudioQueue, PlaysAtRatioOneUnchangedAndThenSilence) {
    AudioQueue q;
    std::vector<s16> in = ramp(3000);
    audio_queue_push(q, in.data(), 2000);
    std::vector<s16> out(2 * 1500);
    EXPECT_EQ(audio_queue_pull(q, out.data(), 1500, 1.0), 1500u);
    // Reading frees the start of the buffer; what follows must still line up.
    audio_queue_push(q, in.data() + 2 * 2000, 1000);
    std::vector<s16> rest(2 * 1600, 7);
    EXPECT_EQ(audio_queue_pull(q, rest.data(), 1600, 1.0), 1500u);
    out.insert(out.end(), rest.begin(), rest.begin() + 2 * 1500);
    EXPECT_EQ(out, in);
    for (size_t i = 2 * 1500; i < rest.size(); i++) ASSERT_EQ(rest[i], 0) << i;
    EXPECT_EQ(audio_queue_frames(q), 0u);
}

TEST(AudioQueue, RatioSetsHowFastTheQueueDrains) {
    for (double ratio : {0.995, 1.005}) {
        AudioQueue q;
        std::vector<s16> in = ramp(10000);
        audio_queue_push(q, in.data(), 10000);
        std::vector<s16> out(2 * 1000);
        audio_queue_pull(q, out.data(), 1000, ratio);
        EXPECT_NEAR(double(audio_queue_frames(q)), 10000.0 - 1000.0 * ratio, 1.0) << ratio;
        // Between two input frames the output lies between them.
        EXPECT_NEAR(out[2 * 999], 999.0 * ratio, 1.0) << ratio;
    }
    AudioQueue q;
    const s16 two[] = {0, 0, 100, -100};
    audio_queue_push(q, two, 2);
    s16 out[6];
    audio_queue_pull(q, out, 3, 0.5);
    EXPECT_EQ(out[2], 50);
    EXPECT_EQ(out[3], -50);
    audio_queue_clear(q);
    EXPECT_EQ(audio_queue_frames(q), 0u);
}

TEST(SdlClock, NanosecondsAndAPreciseSleep) {
    u64 start = sdl_ticks_ns();
    sdl_delay_ns(2000000);
    u64 slept = sdl_ticks_ns() - start;
    EXPECT_GE(slept, 2000000u);
    EXPECT_LT(slept, 200000000u);
}

class SdlLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!sdl_start()) GTEST_SKIP() << "SDL video cannot start here: " << sdl_error();
    }
    void TearDown() override { sdl_stop(); }
};

TEST_F(SdlLayerTest, AudioStreamQueuesClearsAndCloses) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(sdl_start_audio()) << sdl_error();
    SdlAudioStream* s = sdl_audio_open(44100);
    ASSERT_NE(s, nullptr) << sdl_error();
    std::vector<s16> in = ramp(735);
    sdl_audio_put(s, in.data(), 735);
    sdl_audio_put(s, in.data(), 735);
    EXPECT_EQ(sdl_audio_queued_bytes(s), 735u * 4 * 2);
    sdl_audio_set_ratio(s, 1.005);
    sdl_audio_clear(s);
    EXPECT_EQ(sdl_audio_queued_bytes(s), 0u);
    sdl_audio_close(s);
}

TEST_F(SdlLayerTest, EventsArriveAsPlainRecords) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_W;
    e.key.repeat = 1;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = 2.0f;
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 7;
    e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    e.caxis.value = 30000;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_JOYHATMOTION;
    e.jhat.which = 3;
    e.jhat.hat = 0;
    e.jhat.value = SDL_HAT_LEFTUP;
    SDL_PushEvent(&e);

    std::vector<SdlEvent> got;
    SdlEvent ev;
    while (sdl_poll_event(ev))
        if (ev.type != SdlEventType::other) got.push_back(ev);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].type, SdlEventType::key_down);
    EXPECT_EQ(got[0].scancode, 26);
    EXPECT_TRUE(got[0].repeat);
    EXPECT_EQ(got[1].type, SdlEventType::mouse_wheel);
    EXPECT_EQ(got[1].wheel_y, -2.0f);
    EXPECT_EQ(got[2].type, SdlEventType::gamepad_axis_motion);
    EXPECT_EQ(got[2].which, 7u);
    EXPECT_EQ(got[2].axis, 5);
    EXPECT_EQ(got[2].value, 30000);
    EXPECT_EQ(got[3].type, SdlEventType::joystick_hat_motion);
    EXPECT_EQ(got[3].value, hat_up | hat_left);
}

// A virtual gamepad stands for a real one: it is announced by its instance id
// (SDL2 announces new devices by list position), opens and reads as a gamepad.
TEST_F(SdlLayerTest, GamepadsByInstanceId) {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) GTEST_SKIP() << "no virtual joysticks: " << sdl_error();
    u32 id = u32(SDL_JoystickGetDeviceInstanceID(index));
    bool announced = false;
    SdlEvent ev;
    while (sdl_poll_event(ev))
        if (ev.type == SdlEventType::gamepad_added || ev.type == SdlEventType::joystick_added) announced |= ev.which == id;
    EXPECT_TRUE(announced);
    ASSERT_TRUE(sdl_is_gamepad(id));
    SdlGamepad* pad = sdl_gamepad_open(id);
    ASSERT_NE(pad, nullptr) << sdl_error();
    EXPECT_FALSE(sdl_gamepad_name(pad).empty());
    SDL_Joystick* virtual_stick = SDL_JoystickFromInstanceID(SDL_JoystickID(id));
    SDL_JoystickSetVirtualButton(virtual_stick, SDL_CONTROLLER_BUTTON_START, 1);
    SDL_JoystickSetVirtualAxis(virtual_stick, SDL_CONTROLLER_AXIS_LEFTX, -20000);
    SDL_JoystickUpdate();
    EXPECT_TRUE(sdl_gamepad_button(pad, 6));
    EXPECT_FALSE(sdl_gamepad_button(pad, 0));
    EXPECT_EQ(sdl_gamepad_axis(pad, 0), -20000);
    sdl_gamepad_close(pad);
    EXPECT_EQ(sdl_gamepad_open(0xFFFFFFF0u), nullptr);
    SDL_JoystickDetachVirtual(index);
}

TEST_F(SdlLayerTest, OpenGLWindowWithACoreContext) {
    sdl_gl_request_core_33();
    SDL_Window* w = sdl_create_window("test", 320, 240, window_opengl | window_resizable);
    if (!w) GTEST_SKIP() << "no OpenGL window here: " << sdl_error();
    void* context = sdl_gl_create_context(w);
    ASSERT_NE(context, nullptr) << sdl_error();
    EXPECT_TRUE(sdl_gl_make_current(w, context));
    EXPECT_NE(sdl_gl_proc_address("glGetString"), nullptr);
    int pw = 0;
    int ph = 0;
    sdl_window_size_in_pixels(w, pw, ph);
    EXPECT_EQ(ph, 240);
    sdl_gl_delete_context(context);
    sdl_destroy_window(w);
}

TEST_F(SdlLayerTest, VulkanSurfaceForAWindow) {
    SDL_Window* w = sdl_create_window("test", 320, 240, window_vulkan);
    if (!w) GTEST_SKIP() << "no Vulkan window here (needs a display): " << sdl_error();
    if (volkInitialize() != VK_SUCCESS) {
        sdl_destroy_window(w);
        GTEST_SKIP() << "no Vulkan loader";
    }
    std::vector<const char*> extensions = sdl_vulkan_instance_extensions(w);
    ASSERT_FALSE(extensions.empty());
    VkInstanceCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    info.enabledExtensionCount = u32(extensions.size());
    info.ppEnabledExtensionNames = extensions.data();
    VkInstance instance = VK_NULL_HANDLE;
    ASSERT_EQ(vkCreateInstance(&info, nullptr, &instance), VK_SUCCESS);
    volkLoadInstance(instance);
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    EXPECT_TRUE(sdl_vulkan_create_surface(w, instance, surface)) << sdl_error();
    EXPECT_NE(surface, VK_NULL_HANDLE);
    if (surface) vkDestroySurfaceKHR(instance, surface, nullptr);
    vkDestroyInstance(instance, nullptr);
    sdl_destroy_window(w);
}

}  // namespace
