#include "runtime/watchdog.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "runtime/memory.h"

std::atomic<u64> watchdog_registers[16];
std::atomic<u64> watchdog_cycles{0};
// 0 idle, 1 a snapshot wanted, 2 the main thread copying, 3 ready.
std::atomic<int> watchdog_request{0};
void (*watchdog_publish_devices)() = [] {};

namespace {

enum Request : int { idle = 0, wanted = 1, copying = 2, ready = 3 };

// Written by the main thread between `copying` and `ready`, read by the
// watchdog only after it saw `ready`.
WatchdogSnapshot handed_over;

void copy_published_registers(WatchdogSnapshot& snap) {
    for (int i = 0; i < 16; i++) {
        const u64 pair = watchdog_registers[i].load(std::memory_order_relaxed);
        snap.r[2 * i] = u32(pair);
        snap.r[2 * i + 1] = u32(pair >> 32);
    }
    snap.cycles = watchdog_cycles.load(std::memory_order_relaxed);
}

}  // namespace

void watchdog_serve(const CpuContext* ctx) {
    int expected = wanted;
    if (!watchdog_request.compare_exchange_strong(expected, copying, std::memory_order_acquire)) return;
    std::memcpy(handed_over.r, ctx->r, sizeof handed_over.r);
    handed_over.cycles = ctx->cycles;
    handed_over.ram.assign(ram, ram + ram_size);
    watchdog_publish_devices();
    watchdog_request.store(ready, std::memory_order_release);
}

WatchdogSnapshot watchdog_snapshot(int wait_ms) {
    watchdog_request.store(wanted, std::memory_order_release);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    while (std::chrono::steady_clock::now() < until) {
        if (watchdog_request.load(std::memory_order_acquire) == ready) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Withdraw the request unless the main thread has taken it; once taken,
    // the copy is finished in a moment.
    int expected = wanted;
    if (watchdog_request.compare_exchange_strong(expected, idle, std::memory_order_acq_rel)) {
        WatchdogSnapshot snap;
        copy_published_registers(snap);
        return snap;
    }
    while (watchdog_request.load(std::memory_order_acquire) != ready) std::this_thread::yield();
    WatchdogSnapshot snap = std::move(handed_over);
    handed_over = WatchdogSnapshot{};
    watchdog_request.store(idle, std::memory_order_release);
    return snap;
}
