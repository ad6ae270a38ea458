// The fallback interpreter for MIPS code that has no native function.
#pragma once
#include "runtime/cpu_context.h"

// A call to a normalised address without a native function: runs it, or skips a
// call through a null pointer.
void call_miss(CpuContext* ctx, u32 addr);
// A jump to a normalised address without a native function: interprets until
// the code jumps to `stop`.
void interpret_jump(CpuContext* ctx, u32 addr, u32 stop);
