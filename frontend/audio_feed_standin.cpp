// Stand-in audio feed until the front end's audio stream lands: it keeps what
// it was given (bounded) so the sound can be inspected.
#include "frontend/audio_feed.h"
#include "frontend/audio_feed_standin.h"

AudioFeedStandin audio_feed_standin;

namespace {
constexpr size_t kept_samples = 10 * 88200;
}

void audio_feed(const s16* frames, u32 count) {
    audio_feed_standin.calls++;
    std::vector<s16>& kept = audio_feed_standin.samples;
    kept.insert(kept.end(), frames, frames + size_t(count) * 2);
    if (kept.size() > kept_samples) kept.erase(kept.begin(), kept.end() - kept_samples);
}

void audio_flush() {
    audio_feed_standin.flushes++;
    audio_feed_standin.samples.clear();
}
