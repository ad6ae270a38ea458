#include "app/wiring.h"

#include "frontend/audio_feed.h"
#include "frontend/frontend.h"
#include "frontend/input.h"
#include "frontend/sdl_layer.h"
#include "runtime/host.h"

namespace {

void wire_host() {
    host.end_frame = frontend_end_frame;
    host.pace_frame = frontend_pace_frame;
    host.poll_events = frontend_poll_events;
    host.present_pending = frontend_present_pending;
    host.quit_requested = frontend_quit_requested;
    host.pad_word = input_pad_word;
    host.rumble = input_rumble;
    host.audio_out = audio_feed;
    host.error_box = sdl_show_error_box;
    host.emulated_frame_count = emulated_frame_count;
}

}  // namespace

void app_wire() { wire_host(); }
