#include "game/script/level_entry_reads.h"

using namespace kit;

namespace {

constexpr u32 entry_table = 0x800ff624;
// A flag set is level-file data: a set without its 255 is read no further
// than this, as though it ended there.
constexpr u32 flag_set_max = 0x10000;

}  // namespace

// a0 = entry index: v0 = the entry's list of controlled entries (kind 1: +6,
// kind 5: +4, kinds 2, 3, 6, 8-10, 1000, 1001: +2), 0 for kinds without one.
void level_entry_data(CpuContext* ctx) {
    set(ctx, v1, lw(ctx, lw(ctx, entry_table) + (ctx->r[a0] << 2)));
    const u32 kind = lhu(ctx, ctx->r[v1]);
    u32 r = 0;
    if (kind == 1) r = ctx->r[v1] + 6;
    else if (kind == 5) r = ctx->r[v1] + 4;
    else if (kind == 2 || kind == 3 || kind == 6 || (kind >= 8 && kind <= 10) || kind == 1000 || kind == 1001)
        r = ctx->r[v1] + 2;
    set(ctx, v0, r);
    charge(ctx, 12);
}

// a0 = value (its low byte counts), a1 = flag set: v0 = 1 when a byte before
// the set's 255 equals the value.
void entry_flags_has(CpuContext* ctx) {
    set(ctx, a0, ctx->r[a0] & 0xff);
    u32 found = 0;
    for (u32 i = 0; i < flag_set_max; i++) {
        set(ctx, v1, lbu(ctx, ctx->r[a1]));
        charge(ctx, 5);
        if (ctx->r[v1] == 0xff) break;
        if (ctx->r[v1] == ctx->r[a0]) {
            found = 1;
            break;
        }
        set(ctx, a1, ctx->r[a1] + 1);
        loop_edge(ctx);
    }
    set(ctx, v0, found);
    charge(ctx, 3);
}

// a0 = flag set: v0 = the address past its 255.
void entry_flags_skip(CpuContext* ctx) {
    for (u32 i = 0; i < flag_set_max; i++) {
        set(ctx, v1, lbu(ctx, ctx->r[a0]));
        set(ctx, a0, ctx->r[a0] + 1);
        charge(ctx, 4);
        if (ctx->r[v1] == 0xff) break;
        loop_edge(ctx);
    }
    set(ctx, v0, ctx->r[a0]);
    charge(ctx, 2);
}
