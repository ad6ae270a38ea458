// A small machine for the game heap: pool bounds as the init sequence writes
// them, the heap set up, and calls of its routines by address.
#pragma once
#include <utility>
#include <vector>

#include "game/engine/heap.h"
#include "game/engine/heap_layout.h"
#include "tests/game/startup/startup_machine.h"

namespace heap_test {

constexpr u32 pool0_start = 0x80110000;  // the heap base the game's data gives
constexpr u32 pool0_size = 0x43800;
constexpr u32 pool1_end = 0x801fe000;
constexpr u32 threshold = 221184;

inline CpuContext* heap_machine(u32 start0 = pool0_start, u32 size0 = pool0_size, u32 end1 = pool1_end) {
    CpuContext* ctx = startup_reset();
    ram_write32(heap::pool_bounds + 0, start0);
    ram_write32(heap::pool_bounds + 4, start0 + size0);
    ram_write32(heap::pool_bounds + 8, start0 + size0);
    ram_write32(heap::pool_bounds + 12, end1);
    run(ctx, heap_init_addr);
    return ctx;
}

inline u32 heap_alloc(CpuContext* ctx, u32 size, s32 selector, u32 stop = 0) {
    return run(ctx, heap_alloc_addr, size, u32(selector), stop);
}
inline void heap_free(CpuContext* ctx, u32 payload) { run(ctx, heap_free_addr, payload); }
inline void heap_shrink(CpuContext* ctx, u32 payload, u32 size) { run(ctx, heap_shrink_addr, payload, size); }
inline u32 ref_set(CpuContext* ctx, u32 ref, u32 payload) { return run(ctx, heap_ref_set_addr, ref, payload); }
inline u32 ref_get(CpuContext* ctx, u32 ref) { return run(ctx, heap_ref_get_addr, ref); }

inline u32 stamp_of(u32 payload) { return ram_read32(payload - 8); }
inline u32 size_of(u32 payload) { return ram_read32(payload - 4) >> 4; }
inline s32 kind_of(u32 payload) { return heap::kind_of(ram_read32(payload - 4)); }
inline u32 in_use(u32 pool) { return ram_read32(heap::in_use + 4 * pool); }

// The free blocks of a pool as the list links them: {header, size}.
inline std::vector<std::pair<u32, u32>> free_list(u32 pool) {
    std::vector<std::pair<u32, u32>> out;
    for (u32 b = ram_read32(heap::free_heads + 4 * pool); b != 0 && out.size() <= 100000; b = ram_read32(b))
        out.push_back({b, ram_read32(b + 4) >> 4});
    return out;
}

}  // namespace heap_test
