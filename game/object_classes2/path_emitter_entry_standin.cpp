// Stand-ins until the path emitters land: no light object is made or removed.
#include "game/object_classes2/path_emitter_entry.h"

void path_emitter_activate(CpuContext* ctx) { kit::charge(ctx, 2); }
void path_emitter_remove_entry(CpuContext* ctx) { kit::charge(ctx, 2); }
