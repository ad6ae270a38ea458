// The system-control coprocessor as translated code reaches it (MFC0, MTC0,
// RFE), and the two trap instructions. No exception is ever raised: the
// critical-section system calls are carried out directly.
#pragma once
#include "runtime/cpu_context.h"

// CAUSE bit 10 reads as set while an interrupt is pending in I_STAT & I_MASK.
u32 cop0_read(CpuContext* ctx, u32 reg);
// SR writes carry the cache-isolation bit to the bus and take a newly
// deliverable interrupt at the next loop edge.
void cop0_write(CpuContext* ctx, u32 reg, u32 value);
// Pops the interrupt-enable stack of SR.
void cop0_rfe(CpuContext* ctx);
// a0 = 1 enters a critical section (v0 = whether interrupts were enabled),
// a0 = 2 leaves it; other codes are ignored. pc is the instruction's address.
void mips_syscall(CpuContext* ctx, u32 pc);
// Logged, then execution continues.
void mips_break(CpuContext* ctx, u32 pc, u32 code);
