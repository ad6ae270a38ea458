// Stand-in until the drawing passes land: a0 = a node of the colour-node
// pool; when it is on the used list (head 0x800ff1d4, next link at +20) it is
// unlinked and pushed onto the free list (head 0x800ff1d8).
#include "game/passes/fade_slots.h"

using namespace kit;

void fade_slot_release(CpuContext* ctx) {
    constexpr u32 used = 0x800ff1d4, free_head = 0x800ff1d8, next = 20;
    const u32 node = ctx->r[a0];
    u32 link = used;
    for (u32 n = lw(ctx, link); n != 0; link = n + next, n = lw(ctx, link)) {
        charge(ctx, 4);
        if (n != node) continue;
        sw(ctx, link, lw(ctx, node + next));
        sw(ctx, node + next, lw(ctx, free_head));
        sw(ctx, free_head, node);
        break;
    }
    charge(ctx, 4);
}
