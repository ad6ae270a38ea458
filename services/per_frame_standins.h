// What the stand-ins the per-frame services call record, for tests to read:
// how often each per-frame step ran and in which order (the call number of
// its last run), and the notices shown.
#pragma once
#include <string>

#include "runtime/types.h"

struct PerFrameStandins {
    u64 steps = 0;  // per-frame steps run, both together
    u64 subtitles_at = 0, voice_at = 0;
    u64 notices = 0;
    std::string last_notice;
};
extern PerFrameStandins per_frame_standins;
