#include "platform/audio_queue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void audio_queue_push(AudioQueue& q, const s16* frames, size_t count) {
    // Drop what was read once it is at least half the buffer, so the buffer
    // does not grow while the reader keeps up.
    if (q.head > 0 && q.head * 2 >= q.samples.size() / 2) {
        q.samples.erase(q.samples.begin(), q.samples.begin() + ptrdiff_t(q.head * 2));
        q.head = 0;
    }
    q.samples.insert(q.samples.end(), frames, frames + count * 2);
}

size_t audio_queue_frames(const AudioQueue& q) { return q.samples.size() / 2 - q.head; }

void audio_queue_clear(AudioQueue& q) {
    q.samples.clear();
    q.head = 0;
    q.fraction = 0.0;
    q.playing = false;
}

size_t audio_queue_pull(AudioQueue& q, s16* out, size_t count, double ratio) {
    size_t total = q.samples.size() / 2;
    size_t produced = 0;
    if (!q.playing && audio_queue_frames(q) >= std::max<size_t>(q.start_frames, 1)) q.playing = true;
    if (q.playing) {
        for (; produced < count && q.head < total; produced++) {
            const s16* a = &q.samples[q.head * 2];
            if (q.fraction == 0.0 || q.head + 1 >= total) {
                out[produced * 2] = a[0];
                out[produced * 2 + 1] = a[1];
            } else {
                const s16* b = a + 2;
                for (int c = 0; c < 2; c++)
                    out[produced * 2 + c] = s16(std::lround(a[c] + (b[c] - a[c]) * q.fraction));
            }
            double position = q.fraction + ratio;
            double whole = std::floor(position);
            q.head = std::min(total, q.head + size_t(whole));
            q.fraction = q.head < total ? position - whole : 0.0;
        }
        if (produced < count) q.playing = false;  // ran dry: wait for the cushion again
    }
    std::memset(out + produced * 2, 0, (count - produced) * 2 * sizeof(s16));
    return produced;
}
