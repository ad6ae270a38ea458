#include "platform/sdl_clock.h"

#include <cerrno>
#include <ctime>

namespace {

timespec now_spec() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts;
}

}  // namespace

u64 sdl_ticks_ns() {
    timespec ts = now_spec();
    return u64(ts.tv_sec) * 1000000000ull + u64(ts.tv_nsec);
}

void sdl_delay_ns(u64 ns) {
    u64 target = sdl_ticks_ns() + ns;
    timespec ts{};
    ts.tv_sec = time_t(target / 1000000000ull);
    ts.tv_nsec = long(target % 1000000000ull);
    // An absolute deadline: a signal that interrupts the sleep does not stretch it.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}
