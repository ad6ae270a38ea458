// The replacement movie's decoded pictures and sound, shared by the decoder
// thread that fills the queues and the main thread that plays them.
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "runtime/types.h"

// One decoded picture: width x height pixels of four bytes each (blue, green,
// red and one without meaning), rows from the top, and its presentation time
// in seconds from the start of the movie.
struct FmvFrame {
    double time = 0;
    std::vector<u8> pixels;
};

// The decoder appends a frame only while fewer than this many are queued.
constexpr size_t fmv_frame_limit = 6;
// It appends a sound buffer only while fewer than this many samples are queued
// (two seconds of 44,100 Hz stereo), so the queue exceeds it by one buffer at most.
constexpr size_t fmv_sound_limit = 176400;

struct FmvPlayback {
    std::deque<FmvFrame> fmv_frames;  // oldest first
    std::deque<s16> fmv_sound;        // left and right interleaved, oldest first
    std::mutex fmv_mutex;             // guards both queues
    // The decoder waits here for room; the main thread wakes it after taking
    // from a queue and when it stops the movie.
    std::condition_variable fmv_wake;
    // Set under fmv_mutex to end the decoder; it also cuts short a read.
    std::atomic<bool> fmv_stop_flag{false};
};

extern FmvPlayback fmv_playback;
