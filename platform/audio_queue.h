// The sample queue behind the audio device: signed 16-bit stereo frames in,
// read out by the device at an adjustable rate (input frames per output frame),
// so that a feed can hold the queue near a target without gaps.
#pragma once
#include <vector>

#include "runtime/types.h"

struct AudioQueue {
    std::vector<s16> samples;  // interleaved left, right
    size_t head = 0;           // first unread frame
    double fraction = 0.0;     // read position between frame head and head + 1
    // Once the queue has run dry, reading gives silence until it holds this
    // many frames again, so that playback restarts with a cushion instead of
    // running dry at every read (0: reading starts at once).
    size_t start_frames = 0;
    bool playing = false;
};

void audio_queue_push(AudioQueue& q, const s16* frames, size_t count);
// Unread frames (a frame partly read counts as unread).
size_t audio_queue_frames(const AudioQueue& q);
void audio_queue_clear(AudioQueue& q);
// Writes `count` frames to `out`, reading `ratio` input frames per output frame
// with linear interpolation; silence once the queue runs dry, and while it
// refills to its start level. Returns the frames that came from the queue.
size_t audio_queue_pull(AudioQueue& q, s16* out, size_t count, double ratio);
