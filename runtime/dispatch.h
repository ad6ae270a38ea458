// Calls and jumps by MIPS address: the map from MIPS address to native function,
// the BIOS vectors, hand-over to the fallback interpreter, and the guard on
// native call depth.
#pragma once
#include "runtime/function_table.h"
#include "runtime/memory.h"
#include "runtime/test_seam.h"
#include "runtime/types.h"

// The key of an address: RAM addresses in any segment or mirror fold to their
// KSEG0 form; every other address is its own key.
inline u32 function_key(u32 addr) {
    return (addr & 0x1F800000) == 0 ? ((addr & 0x1FFFFF) | 0x80000000u) : addr;
}

// Every table address is a word-aligned KSEG0 RAM address, so the map is a
// direct array over RAM's 512 K words: one mask, one compare and one load.
extern NativeFn function_slots[ram_size / 4];

void function_map_build(const FunctionTableEntry* entries, u32 count);
void function_map_clear();

inline NativeFn function_map_lookup(u32 addr) {
    u32 key = function_key(addr);
    if ((key & 0xFFE00003) != 0x80000000) return nullptr;
    return function_slots[(key & 0x1FFFFF) >> 2];
}

// Runs the code at `addr` as a call; returns when it has returned.
void call_mips(CpuContext* ctx, u32 addr);
// Continues at `addr` as a jump out of the current native function; returns
// when execution reaches `ret` (the address the jumping function returns to).
void jump_mips(CpuContext* ctx, u32 addr, u32 ret);
[[noreturn]] void jump_table_miss(CpuContext* ctx, u32 site, u32 target);

// Native calls nest as deep as the game's MIPS calls do; runaway recursion ends
// in a fatal report before the host stack gives out.
constexpr u32 max_call_depth = 4096;
extern u32 call_depth;
[[noreturn]] void call_depth_exceeded();

struct CallDepthGuard {
    CallDepthGuard() {
        if (CVX_UNLIKELY(++call_depth > max_call_depth)) call_depth_exceeded();
    }
    ~CallDepthGuard() { --call_depth; }
    CallDepthGuard(const CallDepthGuard&) = delete;
    CallDepthGuard& operator=(const CallDepthGuard&) = delete;
};

// Runs a native function as a call, under the depth guard.
inline void run_native(CpuContext* ctx, NativeFn fn) {
    CallDepthGuard guard;
    fn(ctx);
}
