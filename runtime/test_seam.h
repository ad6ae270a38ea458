// Tests replace any game routine by its MIPS address, also one that translated
// code calls directly, without rebuilding the game code, and watch every call
// the translated code makes. In a normal run neither is on and a call pays one
// predictable branch.
#pragma once
#include <functional>

#include "runtime/cpu_context.h"

using SeamFn = std::function<void(CpuContext*)>;

// How a call was made: a direct call of a native (JAL), a call by MIPS address
// (call_mips: calls through a register, host calls, the interpreter's calls) or
// a jump by MIPS address (jump_mips: jumps through a register, BIOS calls).
enum class CallKind : u8 { direct, by_address, jump };

// Sees every call before it runs, with the registers it is made with.
using CallWatcher = void (*)(const CpuContext* ctx, CallKind kind, u32 target);

extern bool seam_active;

// Replaces the routine at `addr` (any mirror) until seam_clear.
void seam_replace(u32 addr, SeamFn fn);
// Lets `watcher` see every call from now on (null: none) until seam_clear.
void seam_watch(CallWatcher watcher);
void seam_clear();
// Shows the call to the watcher, then runs the replacement of the routine at
// `target`, if there is one; returns whether it ran.
bool seam_try_call(CpuContext* ctx, CallKind kind, u32 target);
