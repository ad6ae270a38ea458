#include "game/object_core/empty_method.h"

using namespace kit;

// Returns at once: the return and its delay slot.
void empty_method(CpuContext* ctx) { charge(ctx, 2); }
