// The speculative run: a stretch of game code run ahead of time and then
// rolled back. RAM is restored through the rollback journal, the small state
// around it from snapshots taken at the start. The caller saves and restores
// the CPU context and the BIOS, 'DTMS' and GPU register sections itself.
//
// The run ends when the cycle budget is spent: the event check then throws
// SpeculativeBudgetEnd (runtime/nonlocal.h), which the caller catches. Either
// way the caller ends the run with speculative_run_end.
#pragma once
#include "runtime/cpu_context.h"

struct SpeculativeRun {
    u8 active;
    u64 deadline;               // the cycle at which the run's budget ends
    u32 dropped_device_writes;  // CD-ROM, MDEC and SPU writes left out
};
extern SpeculativeRun spec_run;

inline bool in_speculative_run() { return spec_run.active != 0; }

void speculative_run_begin(CpuContext* ctx, u64 budget);
// Puts back RAM, the scratchpad, the shadows, the event slots, the interrupt
// registers, the slow-path flags and the GTE shadow state as they were at the
// begin; returns the number of device writes that were dropped.
u32 speculative_run_end(CpuContext* ctx);
