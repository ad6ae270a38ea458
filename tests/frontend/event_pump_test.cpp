// The event pump with events pushed into SDL's queue: quit, Escape, F12, the
// window's pixel size, fast-forward, the START+SELECT hold and the controls
// request.
#include <gtest/gtest.h>

#include <SDL.h>

#include "frontend/frame_tail.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/input.h"
#include "frontend/screens/screens_standin.h"
#include "platform/sdl_events.h"
#include "platform/sdl_input_seam.h"
#include "platform/sdl_layer.h"
#include "runtime/settings.h"
#include "tests/frontend/settings_fixture.h"
#include "tests/support/frame_tail_view.h"
#include "tests/support/input_seam.h"

namespace {

class EventPumpTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        if (!sdl_start()) GTEST_SKIP() << "SDL video cannot start here: " << sdl_error();
        SdlEvent drain;
        while (sdl_poll_event(drain)) {
        }
        frame_tail_reset();
        test_input_reset();
        screens_opened = ScreensOpened{};
        start_select_frames = 0;
        screenshot_requested = 0;
    }
    void TearDown() override {
        set_tab(false);
        frame_tail_reset();
        test_input_reset();
        start_select_frames = 0;
        screenshot_requested = 0;
        sdl_stop();
        SettingsTest::TearDown();
    }
    static void push_key(SDL_Scancode code, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }
    static void push(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
    // Events pushed into the queue do not reach SDL's key state, which the pump
    // reads for Tab: a held Tab is written into that state directly.
    static void set_tab(bool down) {
        int count = 0;
        const u8* keys = sdl_keyboard_state(count);
        if (keys && SDL_SCANCODE_TAB < count) const_cast<u8*>(keys)[SDL_SCANCODE_TAB] = down ? 1 : 0;
    }
};

TEST_F(EventPumpTest, QuitEscapeAndScreenshots) {
    push(SDL_QUIT);
    frontend_poll_events();
    EXPECT_TRUE(frontend_quit_requested());

    quit_flag = 0;
    push_key(SDL_SCANCODE_ESCAPE, true);  // a key repeat counts too
    frontend_poll_events();
    EXPECT_TRUE(frontend_quit_requested());

    quit_flag = 0;
    push_key(SDL_SCANCODE_F12, true);  // held F12 repeating: no new screenshot
    frontend_poll_events();
    EXPECT_EQ(screenshot_requested, 0);
    push_key(SDL_SCANCODE_F12);
    frontend_poll_events();
    EXPECT_EQ(screenshot_requested, 1);
    EXPECT_FALSE(frontend_quit_requested());
}

TEST_F(EventPumpTest, EveryEventReachesTheInputCodeAndAResizeAppliesTheSettings) {
    settings.gfx_aspect = 0;
    settings_applied.aspect_factor = 0.5f;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    SDL_PushEvent(&e);
    push_key(SDL_SCANCODE_W);
    push(SDL_MOUSEMOTION);
    sdl_input_seam.focus = true;
    frontend_poll_events();
    EXPECT_EQ(settings_applied.aspect_factor, 1.0f);
    EXPECT_TRUE(input_menu_mouse().moved);
}

TEST_F(EventPumpTest, MouseActivityShowsTheCursor) {
    sdl_show_cursor(false);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    SDL_PushEvent(&e);
    frontend_poll_events();
    EXPECT_TRUE(sdl_cursor_visible());
}

TEST_F(EventPumpTest, FastForwardFromTurboOrAHeldTab) {
    frontend_poll_events();
    EXPECT_EQ(fast_forward, 0);
    set_tab(true);
    frontend_poll_events();
    EXPECT_EQ(fast_forward, 1);
    set_tab(false);
    frontend_poll_events();
    EXPECT_EQ(fast_forward, 0);
    turbo = 1;
    frontend_poll_events();
    EXPECT_EQ(fast_forward, 1);
}

TEST_F(EventPumpTest, StartAndSelectHeldFor90PumpsOpenTheSettingsOnce) {
    graphics_started = 1;
    test_hold_start_select(true, true);
    for (int i = 0; i < 89; i++) frontend_poll_events();
    test_hold_start_select(true, false);  // SELECT let go at 89
    frontend_poll_events();
    EXPECT_EQ(screens_opened.settings, 0);
    EXPECT_EQ(start_select_frames, 0);

    test_hold_start_select(true, true);
    for (int i = 0; i < 89; i++) frontend_poll_events();
    EXPECT_EQ(screens_opened.settings, 0);
    frontend_poll_events();
    EXPECT_EQ(screens_opened.settings, 1);
    for (int i = 0; i < 300; i++) frontend_poll_events();  // held on: not again
    EXPECT_EQ(screens_opened.settings, 1);

    // Without a window nothing opens.
    test_hold_start_select(false, false);
    frontend_poll_events();
    graphics_started = 0;
    test_hold_start_select(true, true);
    for (int i = 0; i < 90; i++) frontend_poll_events();
    EXPECT_EQ(screens_opened.settings, 1);
}

TEST_F(EventPumpTest, TheControlsScreenOpensOnRequest) {
    graphics_started = 1;
    frontend_poll_events();
    EXPECT_EQ(screens_opened.controls, 0);
    request_controls_screen();
    frontend_poll_events();
    frontend_poll_events();
    EXPECT_EQ(screens_opened.controls, 1);
}

}  // namespace
