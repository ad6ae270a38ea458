// What the game's routines hand the per-frame services and the level
// detection, recorded in place of those services: test_machine_reset puts
// these recorders in the two hooks, so that a routine's test sees its calls
// without the services acting. A test of the services puts them back.
#pragma once
#include <deque>
#include <functional>
#include <string>

#include "runtime/cpu_context.h"

struct FrameServicesSeen {
    u64 calls = 0;
    u32 last_site = 0;
    // Run at each call when set: lets a test look at the registers the hook sees.
    std::function<void(CpuContext*)> probe;
};
extern FrameServicesSeen frame_services_seen;
// The texts the game printed, the newest 256.
extern std::deque<std::string> game_texts_seen;

// Empties both and puts the recorders in service_hooks.
void hook_recorders_install();
