// The watchdog's snapshot, handed over by the main thread at its next event check.
#include <gtest/gtest.h>

#include <thread>

#include "runtime/events.h"
#include "runtime/memory.h"
#include "runtime/watchdog.h"
#include "tests/support/machine.h"

TEST(WatchdogSnapshot, TheMainThreadHandsRamOverAtItsNextEventCheck) {
    CpuContext* ctx = test_machine_reset();
    ram_write32(0x80001000, 0xFEEDFACE);
    ctx->r[31] = 0x80099990;
    ctx->cycles = 4242;
    WatchdogSnapshot snap;
    std::thread watcher([&] { snap = watchdog_snapshot(10000); });
    while (watchdog_request.load() == 0) std::this_thread::yield();
    ctx->deadline = 0;
    check_events(ctx);  // the main thread's event check serves the request
    watcher.join();
    ASSERT_EQ(snap.ram.size(), size_t(ram_size));
    EXPECT_EQ(snap.ram[0x1000], 0xCE);
    EXPECT_EQ(snap.r[31], 0x80099990u);
    EXPECT_EQ(snap.cycles, 4242u);

    // Without an event check the watchdog gives up and keeps the registers last published.
    ctx->r[31] = 0x11111111;
    snap = watchdog_snapshot(50);
    EXPECT_TRUE(snap.ram.empty());
    EXPECT_EQ(snap.r[31], 0x80099990u);
    EXPECT_EQ(watchdog_request.load(), 0);
}
