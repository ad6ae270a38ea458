#include "frontend/screens/modal_screen.h"

#include <algorithm>
#include <cmath>

#include "frontend/frame_tail.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/input.h"
#include "frontend/input/controllers.h"
#include "frontend/ui/ui_text.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_clock.h"
#include "platform/sdl_events.h"
#include "platform/sdl_render.h"
#include "render/present_frame.h"

void (*modal_iteration_seam)() = nullptr;

ModalScreen::ModalScreen() {
    modal_screen_open = 1;
    if (audio_stream) sdl_audio_pause(audio_stream);
    pad_buttons = u16(input_pad_word(0, false));
}

ModalScreen::~ModalScreen() {
    if (quit) quit_flag = 1;
    if (audio_stream) sdl_audio_resume(audio_stream);
    pacing_target_ns = s64(sdl_ticks_ns());
    modal_screen_open = 0;
}

void ModalScreen::drawn(int wait_ms) {
    if (modal_iteration_seam) modal_iteration_seam();
    else sdl_delay_ns(u64(wait_ms) * 1000000);
}

bool menu_poll_keys(std::vector<int>& keys) {
    cursor_autohide(nullptr);
    SdlEvent event;
    while (sdl_poll_event(event)) {
        cursor_autohide(&event);
        if (event.type == SdlEventType::quit) return false;
        if (event.type == SdlEventType::key_down) keys.push_back(event.scancode);
        controllers_handle_event(event);
    }
    return true;
}

void menu_pad_keys(u16& previous, std::vector<int>& keys, bool shoulders_as_arrows) {
    const u16 now = u16(input_pad_word(0, false));
    const u16 pressed = u16(previous & ~now);
    previous = now;
    struct Rule {
        u16 buttons;
        int scancode;
    };
    const Rule rules[] = {
        {0x0010, 82},
        {0x0040, 81},
        {u16(0x0080 | (shoulders_as_arrows ? 0x0400 : 0)), 80},
        {u16(0x0020 | (shoulders_as_arrows ? 0x0800 : 0)), 79},
        {0x0008 | 0x4000, 40},
        {0x2000, 41},
    };
    for (const Rule& r : rules)
        if ((pressed & r.buttons) && std::find(keys.begin(), keys.end(), r.scancode) == keys.end())
            keys.push_back(r.scancode);
}

std::string menu_row_text(const std::string& label, const std::string& value) {
    return label + "\t< " + value + " >";
}

PromptItem prompt_item_directions(const std::string& word, const std::string& caption) {
    PromptItem item;
    item.prompts.pad = prompt_style_picture(word.empty() ? "dpad" : "dpad_" + word);
    item.prompts.kbm = {word.empty() ? "keyboard_arrows_all" : "keyboard_arrows_" + word, ""};
    item.caption = caption;
    return item;
}

PromptItem prompt_item_button(u16 buttons, int scancode, const std::string& caption) {
    PromptItem item;
    item.prompts.pad = action_prompts_for_buttons(buttons).pad;
    item.prompts.kbm = binding_glyph({binding_key, s16(scancode), 0});
    item.caption = caption;
    return item;
}

void menu_draw_box(const std::vector<std::string>& lines, int selected, const std::vector<PromptItem>& prompts) {
    SDL_Renderer* r = present_overlay_begin();
    if (r) {
        sdl_render_set_blend(r, true);
        const float p = prompts.empty() ? 0 : prompt_row_draw(r, 0, 0, 18, prompts, false);
        const size_t n = lines.size();
        float w0 = std::max(0.0f, p), label_w = 0, value_w = 0;
        if (n > 0) w0 = std::max(ui_text_width(r, lines[0].c_str(), 21), p);
        for (size_t i = 1; i < n; i++) {
            const size_t tab = lines[i].find('\t');
            if (tab == std::string::npos) {
                w0 = std::max(w0, ui_text_width(r, lines[i].c_str(), 15));
                continue;
            }
            label_w = std::max(label_w, ui_text_width(r, lines[i].substr(0, tab).c_str(), 15));
            value_w = std::max(value_w, ui_text_width(r, lines[i].substr(tab + 1).c_str(), 15));
        }
        const float gap = label_w > 0 ? label_w + 26 : 0;
        const float w = std::min(std::max({w0, value_w + gap, 300.0f}) + 24, 620.0f);
        const float h = float(std::max<size_t>(n, 1) - 1) * 15 + 41 + (prompts.empty() ? 0 : 22) + 12;
        const float x = std::round((640 - w) * 0.5f), y = std::round(std::max((480 - h) * 0.5f, 4.0f));
        sdl_render_set_draw_color(r, {14, 10, 8, 235});
        sdl_render_fill_rect(r, {x, y, w, h});
        sdl_render_set_draw_color(r, {200, 60, 20, 255});
        sdl_render_rect(r, {x, y, w, h});
        if (n >= 1) {
            sdl_render_set_draw_color(r, {255, 170, 90, 255});
            ui_draw_text(r, x + (w - ui_text_width(r, lines[0].c_str(), 21)) * 0.5f, y + 8, lines[0].c_str(), 21);
            sdl_render_set_draw_color(r, {200, 60, 20, 160});
            sdl_render_fill_rect(r, {x + 12, y + 33, w - 24, 1});
        }
        for (size_t j = 0; j + 1 < n; j++) {
            const float row_y = y + 41 + 15 * float(j);
            if (int(j + 1) == selected) {
                sdl_render_set_draw_color(r, {200, 60, 20, 255});
                sdl_render_fill_rect(r, {x + 6, row_y, w - 12, 15});
            }
            sdl_render_set_draw_color(r, {255, 230, 180, 255});
            const std::string& line = lines[j + 1];
            const size_t tab = line.find('\t');
            ui_draw_text(r, x + 12, row_y, line.substr(0, tab).c_str(), 15);
            if (tab != std::string::npos) ui_draw_text(r, x + 12 + gap, row_y, line.substr(tab + 1).c_str(), 15);
        }
        sdl_render_set_draw_color(r, {255, 230, 180, 255});
        if (!prompts.empty()) prompt_row_draw(r, x + (w - p) * 0.5f, y + h - 30, 18, prompts, true);
    }
    present_repeat_last(current_present_options());
    if (r) present_overlay_end();
    present_finish();
}
