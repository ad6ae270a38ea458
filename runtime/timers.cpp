#include "runtime/timers.h"

#include "runtime/events.h"

RootCounter root_counters[3];

namespace {

constexpr u32 mode_reset_at_target = 1u << 3;
constexpr u32 mode_irq_at_target = 1u << 4;
constexpr u32 mode_irq_at_wrap = 1u << 5;
constexpr u32 mode_repeat = 1u << 6;
constexpr u32 mode_source0 = 1u << 8;
constexpr u32 mode_source1 = 1u << 9;
constexpr u32 mode_irq_request = 1u << 10;
constexpr u32 mode_reached_target = 1u << 11;
constexpr u32 mode_reached_wrap = 1u << 12;

// Ticks of counter n's clock source over e cycles.
u64 source_ticks(int n, u64 e) {
    RootCounter& t = root_counters[n];
    switch (n) {
        case 0:
            if (!(t.mode & mode_source0)) return e;
            {
                // The dot clock: 11 ticks every 56 cycles.
                u64 v = e * 11 + t.remainder;
                t.remainder = v % 56;
                return v / 56;
            }
        case 1:
            // Counting scanlines: the scanline step adds the ticks.
            return (t.mode & mode_source0) ? 0 : e;
        default:
            if (!(t.mode & mode_source1)) return e;
            {
                u64 v = e + t.remainder;
                t.remainder = v & 7;
                return v >> 3;
            }
    }
}

void catch_up(CpuContext* ctx, int n) {
    RootCounter& t = root_counters[n];
    u64 e = ctx->cycles - t.last_update;
    t.last_update = ctx->cycles;
    timer_advance(ctx, n, source_ticks(n, e));
}

void interrupt(CpuContext* ctx, int n) {
    RootCounter& t = root_counters[n];
    if (!t.armed) return;
    raise_irq(ctx, irq_timer0 << n);
    if (!(t.mode & mode_repeat)) t.armed = 0;
    t.mode &= ~mode_irq_request;
}

// The counter and register of an address, or false outside the three counters.
bool decode(u32 addr, int& n, u32& reg) {
    u32 off = (addr & 0x1FFFFFFF) - 0x1F801100;
    if (off >= 0x30) return false;
    n = int(off >> 4);
    reg = off & 0xF;
    return reg == 0 || reg == 4 || reg == 8;
}

}  // namespace

void timers_reset() {
    for (RootCounter& t : root_counters) {
        t = RootCounter{};
        t.mode = mode_irq_request;
        t.armed = 1;
    }
}

void timer_advance(CpuContext* ctx, int n, u64 ticks) {
    if (ticks == 0) return;
    RootCounter& t = root_counters[n];
    u64 tgt = t.target ? t.target : 0x10000;
    u64 total = u64(t.counter) + ticks;
    if (t.mode & mode_reset_at_target) {
        if (total < tgt) {
            t.counter = u32(total);
            return;
        }
        t.counter = u32(total % tgt);
        t.mode |= mode_reached_target;
        if (t.mode & mode_irq_at_target) interrupt(ctx, n);
        return;
    }
    bool reached = t.counter < tgt && tgt <= total;
    t.counter = u32(total & 0xFFFF);
    if (reached) {
        t.mode |= mode_reached_target;
        if (total > 0xFFFF) t.mode |= mode_reached_wrap;
        if ((t.mode & mode_irq_at_target) || (total > 0xFFFF && (t.mode & mode_irq_at_wrap))) interrupt(ctx, n);
    } else if (total >= 0x10000) {
        t.mode |= mode_reached_wrap;
        if (t.mode & mode_irq_at_wrap) interrupt(ctx, n);
    }
}

u32 timer_read(CpuContext* ctx, u32 addr) {
    int n;
    u32 reg;
    if (!decode(addr, n, reg)) return 0;
    catch_up(ctx, n);
    RootCounter& t = root_counters[n];
    if (reg == 0) return t.counter & 0xFFFF;
    if (reg == 8) return t.target;
    u32 mode = t.mode;
    t.mode &= ~(mode_reached_target | mode_reached_wrap);
    return mode;
}

void timer_write(CpuContext* ctx, u32 addr, u32 value) {
    int n;
    u32 reg;
    if (!decode(addr, n, reg)) return;
    catch_up(ctx, n);
    RootCounter& t = root_counters[n];
    if (reg == 0) {
        t.counter = value & 0xFFFF;
    } else if (reg == 4) {
        t.mode = (value & 0x3FF) | mode_irq_request;
        t.counter = 0;
        t.armed = 1;
    } else {
        t.target = value & 0xFFFF;
    }
}

void timers_scanline(CpuContext* ctx) {
    for (int n = 0; n < 3; n++) catch_up(ctx, n);
    if (root_counters[1].mode & mode_source0) timer_advance(ctx, 1, 1);
}
