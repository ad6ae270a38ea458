// The fallback interpreter for MIPS code that has no native function: calls and
// jumps to such code run here instruction by instruction on the same context
// and memory, handing over to native functions wherever the code calls or
// jumps to one.
#pragma once
#include "runtime/cpu_context.h"

// A call to a normalised address without a native function: runs it until it
// returns to ra, or skips it when it is a call through a null pointer (an
// address in the first 4 KB of RAM).
void call_miss(CpuContext* ctx, u32 addr);
// A jump to a normalised address without a native function: interprets until
// the code jumps to `stop`.
void interpret_jump(CpuContext* ctx, u32 addr, u32 stop);
// The interpreter loop: runs from `start` until a register jump to `stop`, or
// until a jump hands over to native code.
void interpret_until(CpuContext* ctx, u32 start, u32 stop);
// Logs the first start of interpretation at an address; for a call into the
// game's code also appends it to tools/recomp/extra_seeds.txt when that exists.
void note_interpreted_entry(u32 addr, bool is_call);
// Executes one instruction that is not a branch or jump and returns true; for a
// branch or jump does nothing and returns false.
bool execute_one(CpuContext* ctx, u32 pc, u32 word);

// Calls skipped as calls through a null pointer in this run.
extern u32 null_call_skips;
// Instructions the interpreter may still run, delay slots included. When it
// reaches 0 every interpreted stretch ends at once, nested ones too, as if the
// code had returned. All bits set (the start value) means no limit; developer
// tools set it to bound a run.
extern u64 interpret_budget;
