// Stand-ins until object motion lands: the reference vector is not kept.
#include "game/models/gravity.h"

void gravity_set(CpuContext*) {}
