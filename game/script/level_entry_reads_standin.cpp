// Stand-ins until the level-entry readers land: the fields as the spawner and
// the value codes read them, option lists read at most 256 bytes far.
#include "game/script/level_entry_reads.h"

using namespace kit;

namespace {

constexpr u32 entry_table = 0x800ff624;
constexpr u32 option_list_max = 256;

}  // namespace

// a0 = entry index: v0 = the address past the kind's header (kind 1: +6,
// kind 5: +4, kinds 2, 3, 6, 8-10, 1000, 1001: +2), else a small number.
void level_entry_data(CpuContext* ctx) {
    const u32 entry = lw(ctx, lw(ctx, entry_table) + (ctx->r[a0] << 2));
    const u32 kind = lhu(ctx, entry);
    u32 r;
    if (kind == 1) r = entry + 6;
    else if (kind == 5) r = entry + 4;
    else if (kind == 2 || kind == 3 || kind == 6 || (kind >= 8 && kind <= 10) || kind == 1000 || kind == 1001) r = entry + 2;
    else if (kind == 4) r = 5;
    else if (kind > 1001) r = 0;
    else r = 1;
    set(ctx, v0, r);
    charge(ctx, 12);
}

// a0 = option byte, a1 = option list: v0 = 1 when the list holds the byte.
void entry_flags_has(CpuContext* ctx) {
    u32 found = 0;
    for (u32 i = 0; i < option_list_max; i++) {
        const u32 b = lbu(ctx, ctx->r[a1] + i);
        if (b == 0xff) break;
        if (b == (ctx->r[a0] & 0xff)) {
            found = 1;
            break;
        }
    }
    set(ctx, v0, found);
    charge(ctx, 8);
}

// a0 = option list: v0 = the address past its 255.
void entry_flags_skip(CpuContext* ctx) {
    u32 i = 0;
    while (i < option_list_max && lbu(ctx, ctx->r[a0] + i) != 0xff) i++;
    set(ctx, v0, ctx->r[a0] + i + 1);
    charge(ctx, 6);
}
