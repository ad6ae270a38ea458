// Stand-in until posed joints land: the output is left as it is.
#include "game/world/object_part_point.h"

void object_part_point(CpuContext*) {}
