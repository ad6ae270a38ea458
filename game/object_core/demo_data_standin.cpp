// Stand-in until the rest of the object core lands: the recorded input's
// block is kept.
#include "game/object_core/demo_data.h"

void demo_data_free(CpuContext*) {}
