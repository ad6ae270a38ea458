// The stand-in replay of recorded frames, for tests to drive and inspect.
#pragma once
#include <vector>

#include "runtime/types.h"

struct HwrInterpolateCall {
    s32 slot;
    float t;
};
struct HwrInterpolateStandin {
    bool available = false;  // what hwr_interpolation_available answers
    u32 image = 0;           // what hwr_backend_interpolate answers (0: it cannot)
    s32 width = 0;
    s32 height = 0;
    std::vector<HwrInterpolateCall> calls;
};
extern HwrInterpolateStandin hwr_interpolate_standin;
