// Button prompts: glyphs of bindings by prompt style with SDL's virtual
// controllers, and their layout drawn on a software renderer.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "frontend/input/bindings.h"
#include "frontend/input/controllers.h"
#include "frontend/ui/prompt_style.h"
#include "frontend/ui/prompts.h"
#include "frontend/ui/ui_pictures.h"
#include "frontend/ui/ui_text.h"
#include "frontend/ui/ui_textures.h"
#include "platform/sdl_events.h"
#include "platform/sdl_gamepad.h"
#include "platform/sdl_layer.h"
#include "runtime/settings.h"
#include "tests/frontend/settings_fixture.h"
#include "tests/support/virtual_pads.h"

namespace {

Binding key(int code) { return {binding_key, s16(code), 0}; }
Binding button(int code) { return {binding_pad_button, s16(code), 0}; }
Binding axis(int code, int direction) { return {binding_pad_axis, s16(code), s8(direction)}; }
PromptGlyph picture(const char* name) { return {name, ""}; }
PromptGlyph label(const char* text) { return {"", text}; }

class Prompts : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        sdl_ok = sdl_start();
    }
    void TearDown() override {
        while (!controllers.empty())
            controllers_handle_event({.type = SdlEventType::joystick_removed, .which = controllers.front().instance_id});
        virtual_pad_detach(pad);
        if (sdl_ok) sdl_stop();
        SettingsTest::TearDown();
    }
    void connect(u16 vendor, u16 product) {
        if (!sdl_ok) GTEST_SKIP() << "SDL cannot start here";
        ASSERT_TRUE(virtual_gamepad_attach(pad, vendor, product, "Pad"));
        controller_add(u32(pad.instance_id));
        ASSERT_EQ(controllers.size(), 1u);
        ASSERT_NE(controllers.front().gamepad, nullptr);
    }
    void connect_unmapped() {
        if (!sdl_ok) GTEST_SKIP() << "SDL cannot start here";
        ASSERT_TRUE(virtual_joystick_attach(pad, "Stick"));
        controller_add(u32(pad.instance_id));
        ASSERT_EQ(controllers.size(), 1u);
    }
    void disconnect() {
        while (!controllers.empty())
            controllers_handle_event({.type = SdlEventType::joystick_removed, .which = controllers.front().instance_id});
        virtual_pad_detach(pad);
        pad = VirtualPad{};
    }
    bool sdl_ok = false;
    VirtualPad pad;
};

TEST_F(Prompts, WithoutAControllerThePadGlyphIsEmpty) {
    settings.prompts = 1;
    binding_sets[1][6][0] = button(0);
    binding_sets[0][6][0] = key(14);
    const ActionPrompts p = action_prompts(6);
    EXPECT_EQ(p.pad, PromptGlyph{});
    EXPECT_EQ(p.kbm, picture("keyboard_k"));
    EXPECT_EQ(pad_binding_glyph(button(0)), PromptGlyph{});
    EXPECT_EQ(prompt_style_picture("dpad"), PromptGlyph{});
    EXPECT_EQ(action_prompts(16), ActionPrompts{});
    EXPECT_EQ(action_prompts(-1), ActionPrompts{});
}

TEST_F(Prompts, AutoStyleFollowsTheFirstController) {
    settings.prompts = 0;
    EXPECT_EQ(prompt_style(), 2);
    struct Case {
        u16 vendor, product;
        int style;
    };
    for (const Case& c : {Case{0x054c, 0x09cc, 1}, Case{0x054c, 0x0ce6, 1}, Case{0x045e, 0x02ea, 2},
                          Case{0x28de, 0x1205, 3}, Case{0x28de, 0x11ff, 3}}) {
        connect(c.vendor, c.product);
        if (HasFatalFailure() || IsSkipped()) return;
        EXPECT_EQ(prompt_style(), c.style) << std::hex << c.vendor << ":" << c.product;
        EXPECT_EQ(pad_binding_glyph(button(0)).picture,
                  c.style == 1 ? "playstation_button_color_cross" : c.style == 2 ? "xbox_button_color_a"
                                                                                  : "steamdeck_button_a");
        // A setting other than Auto wins over the controller.
        settings.prompts = 2;
        EXPECT_EQ(prompt_style(), 2);
        settings.prompts = 0;
        disconnect();
    }
    connect_unmapped();
    if (HasFatalFailure() || IsSkipped()) return;
    EXPECT_EQ(prompt_style(), 2);
    EXPECT_EQ(pad_binding_glyph(button(2)), picture("xbox_button_color_x"));
}

TEST_F(Prompts, ControllerButtonsByStyle) {
    connect(0x045e, 0x02ea);
    if (HasFatalFailure() || IsSkipped()) return;
    for (int style = 1; style <= 3; style++) {
        settings.prompts = style;
        for (int code = 0; code <= 21; code++) {
            const PromptGlyph g = pad_binding_glyph(button(code));
            const bool none = code == 5 || code == 15 || code == 21 || (code >= 16 && code <= 19 && style != 3) ||
                              (code == 20 && style != 1);
            if (none) {
                EXPECT_TRUE(g.picture.empty()) << style << " " << code;
                EXPECT_FALSE(g.label.empty()) << style << " " << code;
            } else {
                EXPECT_TRUE(ui_picture_exists(g.picture.c_str())) << style << " " << code << " " << g.picture;
            }
            // binding_glyph passes controller bindings on.
            EXPECT_EQ(binding_glyph(button(code)), g);
        }
    }
    settings.prompts = 1;
    EXPECT_EQ(pad_binding_glyph(button(5)), label("PS"));
    EXPECT_EQ(pad_binding_glyph(button(20)), picture("playstation5_touchpad"));
    EXPECT_EQ(pad_binding_glyph(button(6)), picture("playstation4_button_options"));
    settings.prompts = 2;
    EXPECT_EQ(pad_binding_glyph(button(5)), label("Guide"));
    EXPECT_EQ(pad_binding_glyph(button(9)), picture("xbox_lb"));
    settings.prompts = 3;
    EXPECT_EQ(pad_binding_glyph(button(16)), picture("steamdeck_button_r4"));
    EXPECT_EQ(pad_binding_glyph(button(19)), picture("steamdeck_button_l5"));
    EXPECT_EQ(pad_binding_glyph(button(7)), picture("steamdeck_stick_l_press"));
}

TEST_F(Prompts, AxesAndSticks) {
    connect(0x054c, 0x09cc);
    if (HasFatalFailure() || IsSkipped()) return;
    settings.prompts = 0;
    struct Case {
        Binding binding;
        const char* picture;
    };
    for (const Case& c : {Case{axis(0, -1), "playstation_stick_l_left"}, Case{axis(0, 1), "playstation_stick_l_right"},
                          Case{axis(1, -1), "playstation_stick_l_up"}, Case{axis(1, 0), "playstation_stick_l_up"},
                          Case{axis(3, 1), "playstation_stick_r_down"}, Case{axis(4, -1), "playstation_trigger_l2"},
                          Case{axis(4, 1), "playstation_trigger_l2"}, Case{axis(5, -1), "playstation_trigger_r2"},
                          Case{axis(5, 1), "playstation_trigger_r2"},
                          Case{{binding_stick, 0, 0}, "playstation_stick_l"},
                          Case{{binding_stick, 1, 0}, "playstation_stick_r"},
                          Case{{binding_stick, 7, 0}, "playstation_stick_r"}})
        EXPECT_EQ(binding_glyph(c.binding), picture(c.picture)) << c.picture;
    EXPECT_EQ(pad_binding_glyph(axis(6, 1)).picture, "");
    EXPECT_NE(pad_binding_glyph(axis(6, 1)).label, "");
    settings.prompts = 3;
    EXPECT_EQ(pad_binding_glyph(axis(4, 1)), picture("steamdeck_button_l2"));
    EXPECT_EQ(pad_binding_glyph(axis(2, -1)), picture("steamdeck_stick_r_left"));
    // Keyboard bindings through the controller path keep their own glyphs.
    EXPECT_EQ(pad_binding_glyph(key(40)), picture("keyboard_return"));
    EXPECT_EQ(pad_binding_glyph({}), PromptGlyph{});
}

TEST_F(Prompts, KeysAndMouse) {
    struct Case {
        Binding binding;
        PromptGlyph glyph;
    };
    for (const Case& c : {
             Case{key(225), picture("keyboard_shift")},        Case{key(229), picture("keyboard_shift")},
             Case{key(224), picture("keyboard_ctrl")},         Case{key(231), picture("keyboard_win")},
             Case{key(53), picture("keyboard_tilde")},         Case{key(82), picture("keyboard_arrow_up")},
             Case{key(87), picture("keyboard_numpad_plus")},   Case{key(88), picture("keyboard_numpad_enter")},
             Case{key(85), picture("keyboard_asterisk")},      Case{key(40), picture("keyboard_return")},
             Case{key(62), picture("keyboard_f5")},            Case{key(44), picture("keyboard_space")},
             Case{key(4), picture("keyboard_a")},              Case{key(39), picture("keyboard_0")},
             Case{key(93), label("Keypad 5")},                 Case{key(86), label("Keypad -")},
             Case{{binding_mouse_button, 1, 0}, picture("mouse_left")},
             Case{{binding_mouse_button, 2, 0}, picture("mouse_scroll")},
             Case{{binding_mouse_button, 5, 0}, picture("mouse_side_forward")},
             Case{{binding_mouse_button, 6, 0}, label("Mouse 6")},
             Case{{binding_mouse_wheel, 0, 0}, picture("mouse_scroll_vertical")},
             Case{{}, PromptGlyph{}},
             Case{{9, 0, 0}, PromptGlyph{}},
         })
        EXPECT_EQ(binding_glyph(c.binding), c.glyph) << c.glyph.picture << c.glyph.label;
    EXPECT_EQ(glyph_from_picture(nullptr, key(4)), label("A"));
    EXPECT_EQ(glyph_from_picture("no_such_picture", key(4)), label("A"));
}

TEST_F(Prompts, ActionsByConsoleButtons) {
    binding_sets[0][6][0] = key(14);
    EXPECT_EQ(action_prompts_for_buttons(0x4000), action_prompts(6));
    EXPECT_EQ(action_prompts_for_buttons(0x4000).kbm, picture("keyboard_k"));
    EXPECT_EQ(action_prompts_for_buttons(0x0004), ActionPrompts{});
    EXPECT_EQ(action_prompts_for_buttons(0x4010), ActionPrompts{});
    // The first binding with a glyph counts.
    binding_sets[0][6][0] = Binding{};
    binding_sets[0][6][1] = key(15);
    EXPECT_EQ(action_prompts(6).kbm, picture("keyboard_l"));
}

// The pictures the menus name by style prefix and word exist in every style.
TEST_F(Prompts, DirectionPicturesOfTheMenusExist) {
    for (const char* prefix : {"playstation", "xbox", "steamdeck"})
        for (const char* word : {"_dpad", "_dpad_vertical", "_dpad_horizontal"})
            EXPECT_TRUE(ui_picture_exists((std::string(prefix) + word).c_str())) << prefix << word;
    for (const char* name : {"keyboard_arrows_all", "keyboard_arrows_vertical", "keyboard_arrows_horizontal",
                             "keyboard_escape", "keyboard_return"})
        EXPECT_TRUE(ui_picture_exists(name)) << name;
    connect(0x054c, 0x09cc);
    if (HasFatalFailure() || IsSkipped()) return;
    settings.prompts = 0;
    EXPECT_EQ(prompt_style_picture("dpad_vertical"), picture("playstation_dpad_vertical"));
}

struct Canvas {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ~Canvas() {
        ui_release_textures(renderer);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    u32 at(int x, int y) const { return static_cast<const u32*>(surface->pixels)[y * (surface->pitch / 4) + x]; }
    // The leftmost column with any ink, or -1.
    int first_column() const {
        SDL_RenderPresent(renderer);
        for (int x = 0; x < surface->w; x++)
            for (int y = 0; y < surface->h; y++)
                if (at(x, y)) return x;
        return -1;
    }
};

TEST_F(Prompts, LayoutOfGlyphsAndRows) {
    Canvas c;
    SDL_SetRenderDrawColor(c.renderer, 255, 255, 255, 255);
    const float size = 32;
    const ActionPrompts both{picture("xbox_button_color_a"), picture("keyboard_k")};
    const ActionPrompts pad_only{picture("xbox_button_color_a"), {}};
    const ActionPrompts kbm_only{{}, picture("keyboard_k")};
    const float slash = ui_text_width(c.renderer, "/", 0.7f * size);
    EXPECT_EQ(action_prompts_draw(c.renderer, both, 0, 0, size, false), size + 0.2f * size + slash + size);
    EXPECT_EQ(action_prompts_draw(c.renderer, pad_only, 0, 0, size, false), size);
    EXPECT_EQ(action_prompts_draw(c.renderer, kbm_only, 0, 0, size, false), size);
    EXPECT_EQ(action_prompts_draw(c.renderer, {}, 0, 0, size, false), 0.0f);

    // The controller glyph alone: nothing drawn past it (no "/").
    EXPECT_EQ(action_prompts_draw(c.renderer, pad_only, 10, 0, size, true), size);
    SDL_RenderPresent(c.renderer);
    for (int y = 0; y < 64; y++)
        for (int x = 10 + int(size); x < 320; x++) ASSERT_EQ(c.at(x, y), 0u) << x << "," << y;

    // A row whose first item has no glyphs starts its caption at x.
    Canvas row;
    SDL_SetRenderDrawColor(row.renderer, 255, 255, 255, 255);
    const std::vector<PromptItem> items = {{{}, "Move"}, {both, "Choose"}};
    const float measured = prompt_row_draw(row.renderer, 40, 10, 24, items, false);
    EXPECT_EQ(prompt_row_draw(row.renderer, 40, 10, 24, items, true), measured);
    const float move = ui_text_width(row.renderer, "Move", 0.72f * 24);
    const float expected = move + 0.9f * 24 + action_prompts_draw(row.renderer, both, 0, 0, 24, false) +
                           0.25f * 24 + ui_text_width(row.renderer, "Choose", 0.72f * 24);
    EXPECT_FLOAT_EQ(measured, expected);
    const int left = row.first_column();
    EXPECT_GE(left, 40);
    EXPECT_LE(left, 42);
    EXPECT_EQ(prompt_row_draw(row.renderer, 40, 10, 24, {}, true), 0.0f);
}

// A label and its frame are white with the draw colour's alpha; the draw
// colour is put back.
TEST_F(Prompts, ALabelIsFramedInWhiteWithTheDrawColoursAlpha) {
    for (Uint8 alpha : {Uint8(255), Uint8(128)}) {
        Canvas c;
        SDL_SetRenderDrawColor(c.renderer, 255, 0, 0, alpha);
        const float w = glyph_draw(c.renderer, label("Keypad 5"), 0, 0, 50, true);
        EXPECT_FLOAT_EQ(w, 25 + ui_text_width(c.renderer, "Keypad 5", 30));
        SDL_RenderPresent(c.renderer);
        // The frame follows the renderer's blend mode (none here); the text blends.
        const u32 white = u32(alpha) << 24 | 0xFFFFFF;
        EXPECT_EQ(c.at(1, 30), white);  // the frame's left edge
        EXPECT_EQ(c.at(1, 6), white);   // its top left corner at y 0.12 x size
        EXPECT_EQ(c.at(1, 4), 0u);
        Uint8 r, g, b, a;
        SDL_GetRenderDrawColor(c.renderer, &r, &g, &b, &a);
        EXPECT_EQ(r, 255);
        EXPECT_EQ(g, 0);
        EXPECT_EQ(a, alpha);
        int ink = 0, coloured = 0;
        for (int y = 14; y < 40; y++)
            for (int x = 4; x < int(w) - 4; x++) {
                const u32 p = c.at(x, y);
                ink += p != 0;
                coloured += (p >> 16 & 0xFF) != (p & 0xFF);
            }
        EXPECT_GT(ink, 50);
        EXPECT_EQ(coloured, 0);
    }
}

}  // namespace
