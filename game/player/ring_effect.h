// The expanding ring effect: a multi-part model effect whose ring moves,
// widens and fades to black over its lifetime, then removes itself.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8005c47c, ring_effect_frame)
MIPS_FN(0x8005c538, ring_effect_destroy)
