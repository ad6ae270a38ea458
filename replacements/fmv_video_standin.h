// The stand-in replacement movie pictures, for tests to drive and inspect.
#pragma once
#include "runtime/types.h"

struct FmvVideoStandin {
    u64 ticks = 0;              // fmv_frame_tick calls
    u64 ticks_on_screen = 0;    // of them with the movie on screen
    const u32* frame = nullptr;  // what fmv_video_frame answers
    s32 width = 0;
    s32 height = 0;
};
extern FmvVideoStandin fmv_video_standin;
