// What the stand-in per-frame services record, for tests to inspect and drive.
#pragma once
#include <functional>

#include "runtime/cpu_context.h"

struct FrameServicesStandin {
    u64 calls = 0;
    u32 last_site = 0;
    // Run at each call when set: lets a test look at the registers the hook sees.
    std::function<void(CpuContext*)> probe;
};
extern FrameServicesStandin frame_services_standin;
