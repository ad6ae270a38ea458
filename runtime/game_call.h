// Host code running game routines by MIPS address (through call_mips, so a
// native, a stand-in or the interpreter runs it).
#pragma once
#include <initializer_list>

#include "runtime/cpu_context.h"

// The frame a call lowers sp by: the four argument slots the routine may
// spill a0-a3 into at sp + 0..15, and the stack arguments from sp + 16.
constexpr u32 game_call_frame = 64;
constexpr u32 game_call_max_args = 4 + (game_call_frame - 16) / 4;

// Runs the routine at addr with the arguments in a0-a3 and, beyond four, in
// the words at sp + 16 on after sp is lowered by 64; returns v0. r0-r31, HI
// and LO are put back afterwards; the cycle counter and the next-event
// deadline keep what the routine spent, the COP0 and GTE registers what it
// left. More than game_call_max_args arguments is a fatal error.
u32 game_call(CpuContext* ctx, u32 addr, std::initializer_list<u32> args = {});

// The same for a hook that must leave no trace: the whole context is put back
// but the cycle counter and the next-event deadline.
u32 game_call_traceless(CpuContext* ctx, u32 addr, std::initializer_list<u32> args = {});

// For a hook that runs the very routine it is hooked on: when `guard` is
// clear, sets it, runs the routine at addr with the registers as they are,
// clears it and puts back ra and sp (the routine's results stay in the other
// registers); returns true. When `guard` is set (the hook is being entered
// from its own call) it does nothing and returns false, and a replace-style
// hook then returns 0 so that the routine does its work. The guard is also
// cleared when a state load or the end of a speculative run leaves through
// the call.
bool game_rerun(CpuContext* ctx, u8& guard, u32 addr);
