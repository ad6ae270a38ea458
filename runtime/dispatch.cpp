#include "runtime/dispatch.h"

#include <cstring>

#include "runtime/bios.h"
#include "runtime/interpreter.h"
#include "runtime/log.h"
#include "runtime/memory.h"

u32 call_depth = 0;

NativeFn function_slots[ram_size / 4];

void function_map_build(const FunctionTableEntry* entries, u32 count) {
    for (u32 i = 0; i < count; i++) {
        u32 key = function_key(entries[i].address);
        if ((key & 0xFFE00003) != 0x80000000) {
            fatal_error("function table entry %08X is not a RAM address", entries[i].address);
        }
        function_slots[(key & 0x1FFFFF) >> 2] = entries[i].fn;
    }
}

void function_map_clear() { std::memset(function_slots, 0, sizeof function_slots); }

namespace {

// The BIOS vectors, then the native at the address, then the interpreter.
void call_address(CpuContext* ctx, u32 addr) {
    u32 low = addr & 0x1FFFFFFF;
    if (low == 0xC0) return bios_c0_call(ctx);
    if (low == 0xB0) return bios_b0_call(ctx);
    if (low == 0xA0) return bios_a0_call(ctx);
    u32 key = function_key(addr);
    if (NativeFn fn = function_map_lookup(key)) return run_native(ctx, fn);
    call_miss(ctx, key);
}

}  // namespace

void call_mips(CpuContext* ctx, u32 addr) {
    if (CVX_UNLIKELY(seam_active) && seam_try_call(ctx, CallKind::by_address, addr)) return;
    call_address(ctx, addr);
}

void jump_mips(CpuContext* ctx, u32 addr, u32 ret) {
    if (addr == ret) return;
    if (CVX_UNLIKELY(seam_active) && seam_try_call(ctx, CallKind::jump, addr)) return;
    u32 low = addr & 0x1FFFFFFF;
    if (low == 0xA0 || low == 0xB0 || low == 0xC0) return call_address(ctx, addr);
    u32 key = function_key(addr);
    if (NativeFn fn = function_map_lookup(key)) return run_native(ctx, fn);
    interpret_jump(ctx, key, ret);
}

void jump_table_miss(CpuContext*, u32 site, u32 target) {
    fatal_error("jump table at %08X: target %08X not in table", site, target);
}

void call_depth_exceeded() {
    fatal_error("native calls nested deeper than %u (runaway recursion in game code)", max_call_depth);
}
