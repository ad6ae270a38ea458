// What the stand-in audio feed keeps, for tests to read.
#pragma once
#include <vector>

#include "runtime/types.h"

struct AudioFeedStandin {
    std::vector<s16> samples;  // interleaved stereo, oldest first (at most the newest ten seconds)
    u64 calls = 0;
    u64 flushes = 0;
};
extern AudioFeedStandin audio_feed_standin;
