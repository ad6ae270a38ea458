#include "game/math/ot_compact.h"

using namespace kit;

// a0 = the head tag of a chain (tags: length byte, 24-bit link; 0xffffff ends
// the chain). Walks it once in chain order with t0 = the last packet kept
// (the head first), t1 = the packet looked at, t2 = 1 while empty packets
// have been passed since t0: a packet with content after such a run gets t0's
// link, keeping t0's length byte. The last packet (link 0xffffff) is never
// examined; when empty packets run up to it, the chain ends at t0. Only links
// are rewritten; no packet moves.
void ot_compact(CpuContext* ctx) {
    set(ctx, t3, 0xff000000u);
    set(ctx, t4, 0x00ffffffu);
    set(ctx, t5, 0x80000000u);
    move(ctx, t0, a0);
    set(ctx, t1, (lw(ctx, ctx->r[a0]) & ctx->r[t4]) | ctx->r[t5]);
    set(ctx, t2, 0);
    charge(ctx, 9);
    for (;;) {
        set(ctx, t9, lw(ctx, ctx->r[t1]));
        set(ctx, t8, ctx->r[t9] & ctx->r[t3]);
        charge(ctx, 6);
        if (((ctx->r[t9] + 1) & ctx->r[t4]) == 0) break;
        if (ctx->r[t8] == 0) {
            set(ctx, t2, 1);
            charge(ctx, 2);
        } else {
            if (ctx->r[t2] == 1) {
                const u32 tag = lw(ctx, ctx->r[t0]);
                sw(ctx, ctx->r[t0], (tag & ctx->r[t3]) | (ctx->r[t1] & ctx->r[t4]));
                set(ctx, t2, 0);
                charge(ctx, 7);
            }
            move(ctx, t0, t1);
            charge(ctx, 4);
        }
        set(ctx, t1, (ctx->r[t9] & ctx->r[t4]) | ctx->r[t5]);
        charge(ctx, 3);
        loop_edge(ctx);
    }
    if (ctx->r[t2] == 1) {
        sw(ctx, ctx->r[t0], lw(ctx, ctx->r[t0]) | ctx->r[t4]);
        charge(ctx, 4);
    }
    charge(ctx, 4);
}
