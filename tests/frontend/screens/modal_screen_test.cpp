// The modal screens' shared parts: the guard of the modal protocol, the menu
// keys from SDL's events and the pad word, and the menu box on the window's
// pixels.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontend/frame_tail.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/input/action_bits.h"
#include "frontend/input/bindings.h"
#include "frontend/input/input_state.h"
#include "frontend/screens/modal_screen.h"
#include "frontend/ui/ui_text.h"
#include "frontend/ui/ui_textures.h"
#include "platform/sdl_input_seam.h"
#include "platform/sdl_layer.h"
#include "render/last_frame.h"
#include "render/present_frame.h"
#include "runtime/settings.h"
#include "tests/frontend/settings_fixture.h"
#include "tests/support/present_window.h"

namespace {

class MenuKeys : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        sdl_ok = sdl_start();
        if (!sdl_ok) GTEST_SKIP() << "SDL cannot start here";
        input_state = InputState{};
        sdl_input_seam = SdlInputSeam{};
        sdl_input_seam.enabled = true;
        sdl_input_seam.focus = true;
        sdl_input_seam.ticks_ms = 1000;
        settings.controls = 0;
        quit_flag = 0;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        sdl_input_seam = SdlInputSeam{};
        input_state = InputState{};
        quit_flag = 0;
        if (sdl_ok) sdl_stop();
        SettingsTest::TearDown();
    }
    static void hold(int scancode, bool down) { sdl_input_seam.keys[scancode] = down ? 1 : 0; }
    static void type(int scancode) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_Scancode(scancode);
        SDL_PushEvent(&e);
    }
    // One iteration's keys: SDL's events, then the pad word's new presses.
    static std::vector<int> keys(ModalScreen& screen, bool shoulders = false) {
        std::vector<int> k;
        EXPECT_TRUE(menu_poll_keys(k));
        menu_pad_keys(screen.pad_buttons, k, shoulders);
        return k;
    }
    // The keyboard key of the first action whose console buttons are exactly `bits`.
    static int key_for(u16 bits) {
        for (int i = 0; i < input_action_count; i++)
            if (action_console_bits(i) == bits)
                for (const Binding& b : binding_sets[0][i])
                    if (b.kind == binding_key) return b.code;
        return -1;
    }
    bool sdl_ok = false;
};

using Keys = std::vector<int>;
constexpr int up = 82, ret = 40;

TEST_F(MenuKeys, AButtonHeldAtEntryActsOnlyWhenPressedAgain) {
    const int cross = key_for(0x4000);
    ASSERT_GT(cross, 0);
    hold(cross, true);
    ModalScreen screen;
    EXPECT_EQ(modal_screen_open.load(), 1);
    EXPECT_EQ(keys(screen), Keys{});
    EXPECT_EQ(keys(screen), Keys{});
    hold(cross, false);
    EXPECT_EQ(keys(screen), Keys{});
    hold(cross, true);
    EXPECT_EQ(keys(screen), Keys{ret});
    EXPECT_EQ(keys(screen), Keys{});  // held: no repeat
}

TEST_F(MenuKeys, OneKeyForEachPressWhateverItCameThrough) {
    ModalScreen screen;
    // START and CROSS in one iteration: one Return.
    const int cross = key_for(0x4000), start = key_for(0x0008);
    ASSERT_GT(cross, 0);
    ASSERT_GT(start, 0);
    hold(cross, true);
    hold(start, true);
    EXPECT_EQ(keys(screen), Keys{ret});
    hold(cross, false);
    hold(start, false);
    keys(screen);

    // The Up key typed and held (it is bound to UP): one Up; typed twice: two.
    type(up);
    hold(up, true);
    EXPECT_EQ(keys(screen), Keys{up});
    type(up);
    type(up);
    EXPECT_EQ(keys(screen), (Keys{up, up}));
    hold(up, false);
    keys(screen);

    // Return bound to START: typed and held, one Return.
    ASSERT_EQ(start, ret);
    type(ret);
    hold(ret, true);
    EXPECT_EQ(keys(screen), Keys{ret});
}

TEST_F(MenuKeys, ShouldersActAsArrowsOnlyWhenAsked) {
    ModalScreen screen;
    const int l1 = key_for(0x0400), r1 = key_for(0x0800);
    if (l1 < 0 || r1 < 0) GTEST_SKIP() << "no action gives L1 and R1 alone with these options";
    hold(l1, true);
    hold(r1, true);
    EXPECT_EQ(keys(screen, false), Keys{});
    hold(l1, false);
    hold(r1, false);
    keys(screen, true);
    hold(l1, true);
    hold(r1, true);
    EXPECT_EQ(keys(screen, true), (Keys{80, 79}));
}

TEST_F(MenuKeys, AQuitEndsTheScreenWithTheQuitFlagSet) {
    pacing_target_ns = 0;
    {
        ModalScreen screen;
        type(up);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        type(ret);
        std::vector<int> k;
        screen.quit = !menu_poll_keys(k);
        EXPECT_TRUE(screen.quit);
        EXPECT_EQ(k, Keys{up});
        EXPECT_EQ(quit_flag, 0);
    }
    EXPECT_EQ(quit_flag, 1);
    EXPECT_EQ(modal_screen_open.load(), 0);
    EXPECT_GT(pacing_target_ns, 0);
    std::vector<int> later;
    EXPECT_TRUE(menu_poll_keys(later));
    EXPECT_EQ(later, Keys{ret});  // left queued

    // An exception leaving the screen clears the flag too.
    try {
        ModalScreen screen;
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(modal_screen_open.load(), 0);
}

TEST(MenuRows, TextsAndPromptItems) {
    EXPECT_EQ(menu_row_text("Volume", "80%"), "Volume\t< 80% >");
    const PromptItem d = prompt_item_directions("vertical", "Choose");
    EXPECT_EQ(d.prompts.kbm.picture, "keyboard_arrows_vertical");
    EXPECT_EQ(d.prompts.pad, PromptGlyph{});  // no controller
    EXPECT_EQ(d.caption, "Choose");
    EXPECT_EQ(prompt_item_directions("", "Move").prompts.kbm.picture, "keyboard_arrows_all");
    const PromptItem b = prompt_item_button(0x2000, 41, "Back");
    EXPECT_EQ(b.prompts.kbm.picture, "keyboard_escape");
    EXPECT_EQ(b.caption, "Back");
}

// The menu box over a black window of 640 x 480 (the overlay is 1:1).
class MenuBox : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        last_presented_picture = LastFrame{};
        if (!present_window_open(640, 480)) GTEST_SKIP() << present_window_unavailable_reason();
    }
    void TearDown() override {
        present_window_close();
        SettingsTest::TearDown();
    }
    struct Box {
        int left = -1, right = -1, top = -1, bottom = -1, highlight = 0;
    };
    // The box by its outline colour, and the highlight's pixels inside it.
    static Box draw(const std::vector<std::string>& lines, int selected) {
        menu_draw_box(lines, selected, {});
        s32 w = 0, h = 0;
        const std::vector<u32> px = present_window_pixels(w, h);
        Box b;
        for (s32 y = 0; y < h; y++)
            for (s32 x = 0; x < w; x++) {
                if (px[size_t(y * w + x)] != 0xC83C14) continue;
                if (b.left < 0 || x < b.left) b.left = x;
                b.right = std::max(b.right, x);
                if (b.top < 0) b.top = y;
                b.bottom = y;
            }
        for (s32 y = b.top + 2; y < b.bottom - 1; y++)
            for (s32 x = b.left + 2; x < b.right - 1; x++) b.highlight += px[size_t(y * w + x)] == 0xC83C14;
        return b;
    }
};

TEST_F(MenuBox, WidthsAndTheHighlight) {
    // Narrow content: 300 + 24.
    const Box narrow = draw({"Menu", "One", "Two\t< 2 >"}, 1);
    EXPECT_EQ(narrow.right - narrow.left + 1, 324);
    EXPECT_EQ(narrow.left, 158);
    EXPECT_EQ(narrow.bottom - narrow.top + 1, 2 * 15 + 41 + 12);
    EXPECT_GT(narrow.highlight, 300 * 15 / 2);

    // Rows without a tab count whole into W0.
    const std::string row = "A plain row of text that is wide enough to pass the width of the narrow box";
    Box wide = draw({"Menu", row}, 0);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* measure = SDL_CreateSoftwareRenderer(surface);
    const float width = std::min(std::max(ui_text_width(measure, row.c_str(), 15), 300.0f) + 24, 620.0f);
    ui_release_textures(measure);
    SDL_DestroyRenderer(measure);
    SDL_FreeSurface(surface);
    EXPECT_NEAR(wide.right - wide.left + 1, width, 1.0);
    EXPECT_GT(wide.right - wide.left + 1, 324);
    EXPECT_EQ(wide.highlight, 0);  // line 0, the title: nothing

    // Never wider than 620; a selection past the last line highlights nothing.
    const Box widest = draw({"Menu", row + row + row, "Label\tValue"}, 3);
    EXPECT_EQ(widest.right - widest.left + 1, 620);
    EXPECT_EQ(widest.highlight, 0);
}

}  // namespace
