// A jointed actor: every part of its model set placed by its pose, lit,
// drawn, and given its glow and cast shadows.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007f340, actor_parts_draw)
