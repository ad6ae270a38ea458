// The sound stream to the audio device: interleaved signed 16-bit stereo at
// 44,100 Hz.
#pragma once
#include "runtime/types.h"

// Queues `count` stereo frames; the caller may reuse its buffer afterwards.
void audio_feed(const s16* frames, u32 count);
// Drops everything queued (after a state load).
void audio_flush();
