// The three root counters: 16-bit timers that catch up lazily, whenever one of
// their registers is touched and at every scanline, and raise interrupts 4-6.
#pragma once
#include "runtime/cpu_context.h"

// Saved raw in the 'DTMS' section.
struct RootCounter {
    u32 mode;     // 3 reset at target, 4 irq at target, 5 irq at 0xFFFF, 6 repeat,
                  // 8-9 clock source, 10 irq request (0 = requested), 11/12 reached
    u32 target;   // 0 means 0x10000
    u32 counter;
    u32 fill;
    u64 last_update;  // cycles of the last catch-up
    u64 remainder;    // fraction carried by the divided clocks
    u8 armed;         // cleared by an interrupt unless repeat is set
    u8 fill2[7];
};
static_assert(sizeof(RootCounter) == 40);

extern RootCounter root_counters[3];

void timers_reset();
// Registers at 0x1F801100 + 16n: +0 counter, +4 mode, +8 target.
u32 timer_read(CpuContext* ctx, u32 addr);
void timer_write(CpuContext* ctx, u32 addr, u32 value);
// Per-scanline step, run by the scanline event.
void timers_scanline(CpuContext* ctx);
// Counts `ticks` on counter n, with its target, wrap and interrupt rules.
void timer_advance(CpuContext* ctx, int n, u64 ticks);
