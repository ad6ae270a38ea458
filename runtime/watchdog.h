// The main thread's side of the freeze and stall watchdog (app/watchdog_thread.h):
// the registers and the cycle counter published at every event check, and a
// snapshot with a copy of RAM handed over at the next event check when the
// watchdog asks for one.
#pragma once
#include <atomic>
#include <vector>

#include "runtime/cpu_context.h"

// What a report shows of the machine.
struct WatchdogSnapshot {
    u32 r[32];
    u64 cycles;
    std::vector<u8> ram;  // main RAM, or empty when the emulation did not hand a copy over
};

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
