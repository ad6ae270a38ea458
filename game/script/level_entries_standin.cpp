// Stand-ins until the level-entry table lands: no level is held.
#include "game/script/level_entries.h"

using namespace kit;

// a0 = a 12-byte area for the entry's position: cleared, and v0 points into
// it so that the name at v0 + 6 is empty.
void level_entry_get(CpuContext* ctx) {
    for (u32 i = 0; i < 12; i += 4) sw(ctx, ctx->r[a0] + i, 0);
    set(ctx, v0, ctx->r[a0] + 4);
}
void checkpoint_find(CpuContext*) {}
void checkpoint_start(CpuContext*) {}
// No level: the checkpoint index is none and the enemy and kill counts start at 0.
void level_load(CpuContext* ctx) {
    sw(ctx, 0x800ff620, 0xffff);
    sw(ctx, 0x800ff308, 0);
    sw(ctx, 0x800ff30c, 0);
}
// The block is the camera as it is.
void camera_object_create(CpuContext* ctx) { set(ctx, v0, ctx->r[a0]); }
