// Stand-in until the game heap lands: first fit over one area, both pools alike.
#include "game/engine/heap.h"
#include "game/engine/heap_standin.h"

#include "runtime/log.h"

using namespace kit;

HeapStandin heap_standin;

// a0 = size, a1 = pool, a2 = non-zero when the game must stop rather than go
// on without the block. Returns a 4-byte-aligned block, or 0.
void heap_alloc(CpuContext* ctx) {
    u64 size = ctx->r[a0] == 0 ? 4 : (u64(ctx->r[a0]) + 3) & ~u64(3);
    u64 at = heap_standin.base;
    for (const auto& [address, length] : heap_standin.blocks) {
        if (address >= at + size) break;
        at = u64(address) + length;
    }
    if (at + size > heap_standin.end) {
        if (ctx->r[a2]) fatal_error("heap_alloc: no room for %u bytes in pool %u", ctx->r[a0], ctx->r[a1]);
        set(ctx, v0, 0);
        return;
    }
    heap_standin.blocks[u32(at)] = u32(size);
    set(ctx, v0, u32(at));
}

// a0 = a block from heap_alloc.
void heap_free(CpuContext* ctx) { heap_standin.blocks.erase(ctx->r[a0]); }
