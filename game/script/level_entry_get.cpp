#include "game/script/level_entries.h"

using namespace kit;

namespace {

constexpr u32 entry_table = 0x800ff624;
// A flag set without its 255 is read no further than this.
constexpr u32 flag_set_max = 0x10000;

}  // namespace

// a0 = Vec3 to fill, a1 = entry index. For a kind with a position, the three
// words (whole units) at the first multiple of 4 after the kind's header are
// stored shifted left by 12 and v0 = the address past them; other kinds write
// nothing and give 0.
void level_entry_get(CpuContext* ctx) {
    set(ctx, v1, lw(ctx, lw(ctx, entry_table) + (ctx->r[a1] << 2)));
    set(ctx, a2, lhu(ctx, ctx->r[v1]));
    charge(ctx, 8);
    const u32 kind = ctx->r[a2];
    if (kind == 3 || kind == 8 || kind == 10 || kind == 1000 || kind == 1001) {
        set(ctx, a3, (ctx->r[v1] + (u32(lhu(ctx, ctx->r[v1] + 2)) << 1) + 7) & ~3u);
        charge(ctx, 6);
    } else if (kind == 5) {
        set(ctx, a3, (ctx->r[v1] + (u32(lhu(ctx, ctx->r[v1] + 4)) << 1) + 9) & ~3u);
        charge(ctx, 6);
    } else if (kind == 1 || kind == 7) {
        set(ctx, a3, ctx->r[v1] + 8 + (u32(lhu(ctx, ctx->r[v1] + 6)) << 1));
        charge(ctx, 5);
        for (u32 i = 0; i < flag_set_max; i++) {
            const u32 b = lbu(ctx, ctx->r[a3]);
            charge(ctx, 4);
            if (b == 0xff) break;
            set(ctx, a3, ctx->r[a3] + 1);
            loop_edge(ctx);
        }
        set(ctx, a3, (ctx->r[a3] + 4) & ~3u);
        charge(ctx, 2);
    } else if (kind == 500 || kind == 501) {
        set(ctx, a3, (ctx->r[v1] + 5) & ~3u);
        charge(ctx, 3);
    } else {
        set(ctx, v0, 0);
        charge(ctx, 4);
        return;
    }
    for (u32 k = 0; k < 12; k += 4) sw(ctx, ctx->r[a0] + k, lw(ctx, ctx->r[a3] + k) << 12);
    set(ctx, v0, ctx->r[a3] + 12);
    charge(ctx, 12);
}
