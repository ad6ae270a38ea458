#include "frontend/ui/prompts.h"

#include <cctype>

#include "frontend/input/action_bits.h"
#include "frontend/input/binding_names.h"
#include "frontend/input/controllers.h"
#include "frontend/ui/prompt_style.h"
#include "frontend/ui/ui_pictures.h"
#include "frontend/ui/ui_text.h"
#include "platform/sdl_events.h"
#include "platform/sdl_gamepad.h"
#include "platform/sdl_render.h"
#include "runtime/settings.h"

namespace {

// Columns: PlayStation, Xbox, Steam Deck.
using Row = const char* const[3];

constexpr Row button_pictures[21] = {
    {"playstation_button_color_cross", "xbox_button_color_a", "steamdeck_button_a"},
    {"playstation_button_color_circle", "xbox_button_color_b", "steamdeck_button_b"},
    {"playstation_button_color_square", "xbox_button_color_x", "steamdeck_button_x"},
    {"playstation_button_color_triangle", "xbox_button_color_y", "steamdeck_button_y"},
    {"playstation4_button_share", "xbox_button_view", "steamdeck_button_view"},
    {nullptr, nullptr, nullptr},  // guide
    {"playstation4_button_options", "xbox_button_menu", "steamdeck_button_options"},
    {"playstation_button_l3", "xbox_ls", "steamdeck_stick_l_press"},
    {"playstation_button_r3", "xbox_rs", "steamdeck_stick_r_press"},
    {"playstation_trigger_l1", "xbox_lb", "steamdeck_button_l1"},
    {"playstation_trigger_r1", "xbox_rb", "steamdeck_button_r1"},
    {"playstation_dpad_up", "xbox_dpad_up", "steamdeck_dpad_up"},
    {"playstation_dpad_down", "xbox_dpad_down", "steamdeck_dpad_down"},
    {"playstation_dpad_left", "xbox_dpad_left", "steamdeck_dpad_left"},
    {"playstation_dpad_right", "xbox_dpad_right", "steamdeck_dpad_right"},
    {nullptr, nullptr, nullptr},  // misc
    {nullptr, nullptr, "steamdeck_button_r4"},
    {nullptr, nullptr, "steamdeck_button_l4"},
    {nullptr, nullptr, "steamdeck_button_r5"},
    {nullptr, nullptr, "steamdeck_button_l5"},
    {"playstation5_touchpad", nullptr, nullptr},
};

// By axis, negative then positive.
constexpr Row axis_pictures[6][2] = {
    {{"playstation_stick_l_left", "xbox_stick_l_left", "steamdeck_stick_l_left"},
     {"playstation_stick_l_right", "xbox_stick_l_right", "steamdeck_stick_l_right"}},
    {{"playstation_stick_l_up", "xbox_stick_l_up", "steamdeck_stick_l_up"},
     {"playstation_stick_l_down", "xbox_stick_l_down", "steamdeck_stick_l_down"}},
    {{"playstation_stick_r_left", "xbox_stick_r_left", "steamdeck_stick_r_left"},
     {"playstation_stick_r_right", "xbox_stick_r_right", "steamdeck_stick_r_right"}},
    {{"playstation_stick_r_up", "xbox_stick_r_up", "steamdeck_stick_r_up"},
     {"playstation_stick_r_down", "xbox_stick_r_down", "steamdeck_stick_r_down"}},
    {{"playstation_trigger_l2", "xbox_lt", "steamdeck_button_l2"},
     {"playstation_trigger_l2", "xbox_lt", "steamdeck_button_l2"}},
    {{"playstation_trigger_r2", "xbox_rt", "steamdeck_button_r2"},
     {"playstation_trigger_r2", "xbox_rt", "steamdeck_button_r2"}},
};

constexpr Row stick_pictures[2] = {{"playstation_stick_l", "xbox_stick_l", "steamdeck_stick_l"},
                                   {"playstation_stick_r", "xbox_stick_r", "steamdeck_stick_r"}};

constexpr const char* style_prefixes[3] = {"playstation", "xbox", "steamdeck"};

struct KeyPicture {
    int scancode;
    const char* picture;
};
constexpr KeyPicture key_pictures[] = {
    {45, "keyboard_minus"},        {46, "keyboard_equals"},       {47, "keyboard_bracket_open"},
    {48, "keyboard_bracket_close"}, {49, "keyboard_slash_back"},  {51, "keyboard_semicolon"},
    {52, "keyboard_apostrophe"},   {53, "keyboard_tilde"},        {54, "keyboard_comma"},
    {55, "keyboard_period"},       {56, "keyboard_slash_forward"}, {75, "keyboard_page_up"},
    {78, "keyboard_page_down"},    {79, "keyboard_arrow_right"},  {80, "keyboard_arrow_left"},
    {81, "keyboard_arrow_down"},   {82, "keyboard_arrow_up"},     {85, "keyboard_asterisk"},
    {87, "keyboard_numpad_plus"},  {88, "keyboard_numpad_enter"}, {224, "keyboard_ctrl"},
    {228, "keyboard_ctrl"},        {225, "keyboard_shift"},       {229, "keyboard_shift"},
    {226, "keyboard_alt"},         {230, "keyboard_alt"},         {227, "keyboard_win"},
    {231, "keyboard_win"},
};

constexpr const char* mouse_pictures[5] = {"mouse_left", "mouse_scroll", "mouse_right", "mouse_side_back",
                                           "mouse_side_forward"};

std::string key_picture(int scancode) {
    for (const KeyPicture& k : key_pictures)
        if (k.scancode == scancode) return k.picture;
    std::string name = "keyboard_";
    for (char c : sdl_scancode_name(scancode)) name += c == ' ' ? '_' : char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

int auto_style() {
    if (controllers.empty() || !controllers.front().gamepad) return 2;
    SdlGamepad* pad = controllers.front().gamepad;
    if (sdl_gamepad_vendor(pad) == 0x28DE) return 3;
    switch (sdl_gamepad_type(pad)) {
        case SdlGamepadType::ps3:
        case SdlGamepadType::ps4:
        case SdlGamepadType::ps5: return 1;
        default: return 2;
    }
}

}  // namespace

int prompt_style() { return settings.prompts >= 1 && settings.prompts <= 3 ? settings.prompts : auto_style(); }

PromptGlyph glyph_from_picture(const char* name, const Binding& binding) {
    if (name && ui_picture_exists(name)) return {name, ""};
    return {"", binding_display_name(binding)};
}

PromptGlyph binding_glyph(const Binding& b) {
    switch (b.kind) {
        case binding_none: return {};
        case binding_key: return glyph_from_picture(key_picture(b.code).c_str(), b);
        case binding_mouse_button:
            return glyph_from_picture(b.code >= 1 && b.code <= 5 ? mouse_pictures[b.code - 1] : nullptr, b);
        case binding_mouse_wheel: return glyph_from_picture("mouse_scroll_vertical", b);
        case binding_pad_button:
        case binding_pad_axis:
        case binding_stick: return pad_binding_glyph(b);
        default: return {};
    }
}

PromptGlyph pad_binding_glyph(const Binding& b) {
    if (controllers.empty()) return {};
    const int column = prompt_style() - 1;
    switch (b.kind) {
        case binding_pad_button:
            return glyph_from_picture(b.code >= 0 && b.code <= 20 ? button_pictures[b.code][column] : nullptr, b);
        case binding_pad_axis:
            return glyph_from_picture(b.code >= 0 && b.code <= 5 ? axis_pictures[b.code][b.direction > 0][column]
                                                                  : nullptr,
                                      b);
        case binding_stick: return glyph_from_picture(stick_pictures[b.code == 0 ? 0 : 1][column], b);
        case binding_key:
        case binding_mouse_button:
        case binding_mouse_wheel: return binding_glyph(b);
        default: return {};
    }
}

PromptGlyph prompt_style_picture(const std::string& suffix) {
    if (controllers.empty()) return {};
    return {std::string(style_prefixes[prompt_style() - 1]) + "_" + suffix, ""};
}

ActionPrompts action_prompts(int action) {
    ActionPrompts p;
    if (action < 0 || action >= input_action_count) return p;
    for (const Binding& b : binding_sets[1][action])
        if (p.pad.empty()) p.pad = pad_binding_glyph(b);
    for (const Binding& b : binding_sets[0][action])
        if (p.kbm.empty()) p.kbm = binding_glyph(b);
    return p;
}

ActionPrompts action_prompts_for_buttons(u16 buttons) {
    for (int i = 0; i < input_action_count; i++)
        if (action_console_bits(i) == buttons) return action_prompts(i);
    return {};
}

float glyph_draw(SDL_Renderer* renderer, const PromptGlyph& glyph, float x, float y, float size, bool draw) {
    if (!glyph.picture.empty()) {
        if (draw) ui_draw_picture(renderer, glyph.picture.c_str(), x, y, size);
        return size;
    }
    const float ls = 0.6f * size;
    const float w = 0.5f * size + ui_text_width(renderer, glyph.label.c_str(), ls);
    if (draw) {
        const SdlColor noted = sdl_render_draw_color(renderer);
        sdl_render_set_draw_color(renderer, {255, 255, 255, noted.a});
        sdl_render_rect(renderer, {x + 1, y + 0.12f * size, w - 2, 0.76f * size});
        ui_draw_text(renderer, x + 0.25f * size, y + (size - ls) * 0.5f, glyph.label.c_str(), ls);
        sdl_render_set_draw_color(renderer, noted);
    }
    return w;
}

float action_prompts_draw(SDL_Renderer* renderer, const ActionPrompts& prompts, float x, float y, float size,
                          bool draw) {
    float w = 0;
    if (!prompts.pad.empty()) {
        w = glyph_draw(renderer, prompts.pad, x, y, size, draw);
        if (!prompts.kbm.empty()) {
            const float ss = 0.7f * size;
            if (draw) ui_draw_text(renderer, x + w + 0.1f * size, y + (size - ss) * 0.5f, "/", ss);
            w += 0.2f * size + ui_text_width(renderer, "/", ss);
        }
    }
    if (!prompts.kbm.empty()) w += glyph_draw(renderer, prompts.kbm, x + w, y, size, draw);
    return w;
}

float prompt_row_draw(SDL_Renderer* renderer, float x, float y, float size, const std::vector<PromptItem>& items,
                      bool draw) {
    const float cs = 0.72f * size;
    const float caption_top = y + (size - cs) * 0.5f;
    float pen = 0;
    for (const PromptItem& item : items) {
        const float start = pen > 0 ? pen + 0.9f * size : pen;
        const float gw = action_prompts_draw(renderer, item.prompts, x + start, y, size, draw);
        const float after = gw > 0 ? start + gw + 0.25f * size : start;
        if (draw) ui_draw_text(renderer, x + after, caption_top, item.caption.c_str(), cs);
        pen = after + ui_text_width(renderer, item.caption.c_str(), cs);
    }
    return pen;
}
