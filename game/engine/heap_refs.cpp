#include "game/engine/heap.h"
#include "game/engine/heap_layout.h"

using namespace kit;
using namespace heap;

// a0 = reference {payload, stamp}, a1 = payload or 0. The reference takes the
// block's stamp when the header looks like an allocated block's; otherwise it
// becomes null. Returns a0.
void heap_ref_set(CpuContext* ctx) {
    move(ctx, v0, a0);
    charge(ctx, 4);
    if (ctx->r[a1] != 0) {
        set(ctx, v1, lw(ctx, ctx->r[a1] - 8));  // stamp
        set(ctx, t0, lw(ctx, ctx->r[a1] - 4));
        s32 kind = kind_of(ctx->r[t0]);
        charge(ctx, 14);
        if ((ctx->r[v1] & 0x80000000u) == 0 && kind >= -2 && kind <= 1 && (ctx->r[t0] >> 4) - 4 <= 0x1ffffc) {
            sw(ctx, ctx->r[a0], ctx->r[a1]);
            sw(ctx, ctx->r[a0] + 4, ctx->r[v1]);
            charge(ctx, 4);
            return;
        }
    }
    sw(ctx, ctx->r[a0], 0);
    charge(ctx, 3);
}

// a0 = reference: its payload while the block still carries the reference's
// stamp; otherwise the reference becomes null and the result is 0.
void heap_ref_get(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, ctx->r[a0]));
    charge(ctx, 4);
    if (ctx->r[v0] == 0) return;
    set(ctx, v1, lw(ctx, ctx->r[v0] - 8));
    charge(ctx, 6);
    if (ctx->r[v1] != lw(ctx, ctx->r[a0] + 4)) {
        sw(ctx, ctx->r[a0], 0);
        set(ctx, v0, 0);
        charge(ctx, 2);
    }
}

// a0 = payload: its size.
void heap_block_size(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, ctx->r[a0] - 4) >> 4);
    charge(ctx, 3);
}
