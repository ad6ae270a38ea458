// Stand-in until the object core lands: a0 = size; v0 = a cleared block of the
// game's heap (0 when there is none).
#include "game/object_core/object_alloc_clear.h"

#include "game/engine/zeroed_alloc.h"

void object_alloc_clear(CpuContext* ctx) { heap_alloc_zeroed(ctx); }
