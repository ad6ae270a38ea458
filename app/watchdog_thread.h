// The freeze and stall watchdog: a background thread that looks once a second
// whether emulated frames and new images still come, and writes a report to
// standard error when they do not. It never stops or changes the emulation.
//
// The thread reads only what the main thread publishes for it: the frame and
// image counters and the modal-screen flag (atomics of the front end), and the
// registers, cycles and RAM of a snapshot (runtime/watchdog.h).
#pragma once
#include <cstdio>

#include "runtime/watchdog.h"

// The thread's own counting between ticks.
struct WatchdogState {
    u64 previous_frames = ~u64(0);
    u64 previous_images = ~u64(0);
    int freeze_seconds = 0;
    int stall_seconds = 0;
};

enum class WatchdogVerdict { none, freeze, stall };

// One second of watching, from the counts read now; reports only once the
// context is published.
WatchdogVerdict watchdog_tick(WatchdogState& state, u64 frames, u64 images, bool modal_open, bool context_published);

// Writes one report to `out`: the message line, the registers, the candidate
// return addresses on the stack, the drive's state for a stall, and the RAM
// dump to debug/freeze_ram.bin.
void watchdog_report(std::FILE* out, const char* message, u64 frame, bool with_drive, const WatchdogSnapshot& snap);

// Starts the detached watchdog thread.
void watchdog_start();
