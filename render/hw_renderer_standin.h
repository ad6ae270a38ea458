// What the stand-in hardware renderer records, for tests to inspect and drive.
#pragma once
#include "runtime/types.h"

struct HwRendererStandin {
    bool filter = false;
    int filter_calls = 0;
    s32 msaa_samples = 0;
};
extern HwRendererStandin hw_renderer_standin;
