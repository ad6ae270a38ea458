// The event pump of every frame tail.
#include "frontend/frame_tail.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/input.h"
#include "frontend/screens/controls_screen.h"
#include "frontend/screens/settings_screen.h"
#include "frontend/settings_apply.h"
#include "platform/sdl_clock.h"
#include "platform/sdl_events.h"

namespace {

constexpr int scancode_tab = 43;
constexpr int scancode_escape = 41;
constexpr int scancode_f12 = 69;
constexpr u64 pad_select = 0x1;
constexpr u64 pad_start = 0x8;
constexpr s32 settings_hold_pumps = 90;
constexpr u64 cursor_hide_ms = 2000;

u64 ticks_ms() { return sdl_ticks_ns() / 1000000; }

u64& cursor_moved_ms() {
    static u64 moved = ticks_ms();
    return moved;
}

bool held(int scancode) {
    int count = 0;
    const u8* keys = sdl_keyboard_state(count);
    return keys && scancode < count && keys[scancode];
}

}  // namespace

void cursor_autohide(const SdlEvent* event) {
    if (event) {
        if (event->type == SdlEventType::mouse_motion || event->type == SdlEventType::mouse_button_down ||
            event->type == SdlEventType::mouse_wheel) {
            cursor_moved_ms() = ticks_ms();
            if (!sdl_cursor_visible()) sdl_show_cursor(true);
        }
        return;
    }
    if (sdl_cursor_visible() && ticks_ms() - cursor_moved_ms() > cursor_hide_ms) sdl_show_cursor(false);
}

void frontend_poll_events() {
    SdlEvent e;
    while (sdl_poll_event(e)) {
        cursor_autohide(&e);
        if (e.type == SdlEventType::quit || (e.type == SdlEventType::key_down && e.scancode == scancode_escape))
            quit_flag = 1;
        if (e.type == SdlEventType::key_down && e.scancode == scancode_f12 && !e.repeat) screenshot_requested = 1;
        else if (e.type == SdlEventType::window_pixel_size_changed) settings_apply();
        controllers_handle_event(e);
        input_mouse_event(e);
    }
    fast_forward = turbo || held(scancode_tab);

    u64 pad = input_pad_word(0, false);
    if ((pad & (pad_start | pad_select)) != 0) start_select_frames = 0;
    else if (start_select_frames <= settings_hold_pumps) start_select_frames++;

    cursor_autohide(nullptr);
    if (start_select_frames == settings_hold_pumps && graphics_started) settings_screen_run();
    if (take_controls_screen_request() && graphics_started) run_controls_screen();
}
