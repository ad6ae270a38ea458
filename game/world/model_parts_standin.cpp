// Stand-in until the world renderer's model preparation lands: the models
// are left as the file has them; the set's world objects are chained in file
// order (the last link 0) and stamped with the set, as the world object list
// needs.
#include "game/world/model_parts.h"

using namespace kit;

// a0 = set index: v0 = 1.
void model_parts_prepare(CpuContext* ctx) {
    const u32 index = ctx->r[a0] & 0xff;
    const u32 block = lw(ctx, 0x800eaef8 + 64 * index + 20);
    const u32 count = lw(ctx, block + 8);
    for (u32 k = 0; k < count; k++) {
        const u32 o = block + 12 + 36 * k;
        sw(ctx, o + 28, k + 1 < count ? o + 36 : 0);
        sb(ctx, o + 26, 0);
        sb(ctx, o + 27, index);
        charge(ctx, 6);
        loop_edge(ctx);
    }
    set(ctx, v0, 1);
    charge(ctx, 4);
}
