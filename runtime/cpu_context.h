// The one emulated R3000 register record, handed to every translated function
// and to every host service it calls. Its layout is stored in save states.
#pragma once
#include <atomic>
#include <cstddef>

#include "runtime/types.h"

struct CpuContext {
    u32 r[32];          // general registers; r0 is never written
    u32 hi;             // high word of a product, remainder of a division
    u32 lo;             // low word of a product, quotient of a division
    u64 cycles;         // emulated cycles since start
    u64 deadline;       // cycle of the next due event; 0 forces a check
    u32 cop0[32];       // system-control coprocessor: 12 SR, 13 CAUSE, 14 EPC, 15 PRId
    u32 gte_data[32];   // GTE data registers
    u32 gte_ctrl[32];   // GTE control registers; 31 is FLAG
};

static_assert(sizeof(CpuContext) == 536);
static_assert(offsetof(CpuContext, hi) == 128);
static_assert(offsetof(CpuContext, lo) == 132);
static_assert(offsetof(CpuContext, cycles) == 136);
static_assert(offsetof(CpuContext, deadline) == 144);
static_assert(offsetof(CpuContext, cop0) == 152);
static_assert(offsetof(CpuContext, gte_data) == 280);
static_assert(offsetof(CpuContext, gte_ctrl) == 408);

enum Cop0Reg : u32 { cop0_sr = 12, cop0_cause = 13, cop0_epc = 14, cop0_prid = 15 };

// The single instance.
extern CpuContext cpu;

// Published once main has zeroed the context; null before. Other threads (the
// watchdog) and host code without a context argument read it.
extern std::atomic<CpuContext*> cpu_published;
inline CpuContext* current_context() { return cpu_published.load(std::memory_order_acquire); }

// Quarter cycles per instruction: 8 normally, 1 while the 60 Hz simulation runs
// or a level is known.
extern u32 cycle_factor;
// Quarter cycles not yet added to the cycle counter, 0..3.
extern u32 cycle_remainder;

// Zeroes the context and publishes it.
void cpu_context_reset_and_publish();

// Adds the cost of n instructions to the cycle counter.
inline void charge_instructions(CpuContext* ctx, u32 n) {
    u32 t = n * cycle_factor + cycle_remainder;
    ctx->cycles += t >> 2;
    cycle_remainder = t & 3;
}
