// Stand-ins until the level-entry table lands: no level is held.
#include "game/script/level_entries.h"

using namespace kit;

void checkpoint_find(CpuContext*) {}
void checkpoint_start(CpuContext*) {}
// The block is the camera as it is.
void camera_object_create(CpuContext* ctx) { set(ctx, v0, ctx->r[a0]); }
