// The sound stream to the audio device: interleaved signed 16-bit stereo at
// 44,100 Hz. The stream's queue is held near 2,646 frames (60 ms) by nudging
// the rate at which the device reads it.
#pragma once
#include "runtime/types.h"

// The queue length the feed holds, in frames; the device starts playing (and
// restarts after running dry) once the queue has reached it.
constexpr s64 audio_target_frames = 2646;

// Queues `count` stereo frames; the caller may reuse its buffer afterwards.
// Nothing is queued without a stream, during fast-forward or while rewind
// steps back, nor when more than 42,339 bytes are already queued.
void audio_feed(const s16* frames, u32 count);
// Drops everything queued (after a state load).
void audio_flush();

// The smallest queue length in frames since the last statistics line
// (0x40000000 when none was seen), and the running totals of feeds that found
// the queue empty (3 bytes or less) and of feeds that were dropped.
extern s32 audio_queue_min;
extern s32 audio_underruns;
extern s32 audio_drops;

// The device's reading rate for a queue of `queued_frames`: 0.995 when empty,
// 1 at the target, 1.005 from twice the target on.
double audio_feed_ratio(s64 queued_frames);

// When set, sees every call of audio_feed first, as the caller made it (tests
// read what the sound processor handed over).
extern void (*audio_feed_tap)(const s16* frames, u32 count);
