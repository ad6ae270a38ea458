#include "frontend/audio_feed.h"

#include <algorithm>

#include "frontend/frame_tail.h"
#include "frontend/frontend_state.h"
#include "platform/sdl_audio.h"
#include "runtime/service_hooks.h"

s32 audio_queue_min = 0x40000000;
s32 audio_underruns = 0;
s32 audio_drops = 0;
void (*audio_feed_tap)(const s16* frames, u32 count) = nullptr;

namespace {
constexpr s64 drop_bytes = 42340;
}  // namespace

double audio_feed_ratio(s64 queued_frames) {
    double x = double(queued_frames - audio_target_frames) / double(audio_target_frames);
    if (x > 1.0) return 1.005;
    return 1.0 + 0.005 * std::max(x, -1.0);
}

void audio_feed(const s16* frames, u32 count) {
    if (audio_feed_tap) audio_feed_tap(frames, count);
    if (!audio_stream || fast_forward || service_hooks.rewind_active()) return;
    s64 queued = s64(sdl_audio_queued_bytes(audio_stream));
    s64 q = queued / 4;
    audio_queue_min = s32(std::min<s64>(audio_queue_min, q));
    if (queued <= 3) {
        audio_underruns++;
    } else if (queued >= drop_bytes) {
        audio_drops++;
        return;
    }
    sdl_audio_set_ratio(audio_stream, audio_feed_ratio(q));
    sdl_audio_put(audio_stream, frames, count);
}

void audio_flush() {
    if (audio_stream) sdl_audio_clear(audio_stream);
}
