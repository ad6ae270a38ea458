// The freeze and stall watchdog: a background thread that looks once a second
// whether emulated frames and new images still come, and writes a report to
// standard error when they do not. It never stops or changes the emulation.
//
// The thread reads only what the main thread publishes for it: the frame and
// image counters and the modal-screen flag (atomics of the front end), the
// registers and cycle counter stored at every event check, and, for a report,
// a copy of RAM that the main thread takes at its next event check on request.
#pragma once
#include <atomic>
#include <cstdio>
#include <vector>

#include "runtime/cpu_context.h"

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

// What a report shows of the machine.
struct WatchdogSnapshot {
    u32 r[32];
    u64 cycles;
    std::vector<u8> ram;  // main RAM, or empty when the emulation did not hand a copy over
};

// Writes one report to `out`: the message line, the registers, the candidate
// return addresses on the stack, the drive's state for a stall, and the RAM
// dump to debug/freeze_ram.bin.
void watchdog_report(std::FILE* out, const char* message, u64 frame, bool with_drive, const WatchdogSnapshot& snap);

// Starts the detached watchdog thread.
void watchdog_start();

// Asks the main thread for a snapshot and waits for it up to `wait_ms`; without
// an answer the snapshot holds the registers last published and no RAM.
WatchdogSnapshot watchdog_snapshot(int wait_ms);

// Main-thread side, at every event check: publishes the registers and hands a
// snapshot over when the watchdog asked for one, calling
// watchdog_publish_devices with it (the machine publishes the drive's status
// line there).
// Two registers a word, low one first, so that publishing costs 16 stores.
extern std::atomic<u64> watchdog_registers[16];
extern std::atomic<u64> watchdog_cycles;
extern std::atomic<int> watchdog_request;
void watchdog_serve(const CpuContext* ctx);
extern void (*watchdog_publish_devices)();

inline void watchdog_publish(const CpuContext* ctx) {
    for (int i = 0; i < 16; i++)
        watchdog_registers[i].store(u64(ctx->r[2 * i]) | u64(ctx->r[2 * i + 1]) << 32, std::memory_order_relaxed);
    watchdog_cycles.store(ctx->cycles, std::memory_order_relaxed);
    if (CVX_UNLIKELY(watchdog_request.load(std::memory_order_relaxed) != 0)) watchdog_serve(ctx);
}
