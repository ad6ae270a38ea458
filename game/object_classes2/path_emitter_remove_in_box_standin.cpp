// Stand-in until the object classes land: nothing is removed.
#include "game/object_classes2/path_emitter_remove_in_box.h"

void path_emitter_remove_in_box(CpuContext* ctx) {
    ctx->r[kit::v0] = 0;
    kit::charge(ctx, 2);
}
