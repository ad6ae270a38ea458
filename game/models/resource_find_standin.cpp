// Stand-in until the model sets' resources land: the image records are looked
// up in the 512-bucket hash the loader fills (bucket key & 511, the key at
// +20, the chain's next record at +32).
#include "game/models/resource_find.h"

using namespace kit;

namespace {

constexpr u32 buckets = 0x800eb8f8;
constexpr u32 record_key = 20;
constexpr u32 record_next = 32;

}  // namespace

// a0 = key: v0 = its image record, or 0.
void resource_find(CpuContext* ctx) {
    set(ctx, v0, lw(ctx, buckets + 4 * (ctx->r[a0] & 0x1ff)));
    charge(ctx, 5);
    while (ctx->r[v0] != 0) {
        charge(ctx, 5);
        if (lw(ctx, ctx->r[v0] + record_key) == ctx->r[a0]) break;
        set(ctx, v0, lw(ctx, ctx->r[v0] + record_next));
        loop_edge(ctx);
    }
    charge(ctx, 2);
}
