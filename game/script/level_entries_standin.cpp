// Stand-in until the camera object lands.
#include "game/script/level_entries.h"

using namespace kit;

// The block is the camera as it is.
void camera_object_create(CpuContext* ctx) { set(ctx, v0, ctx->r[a0]); }
