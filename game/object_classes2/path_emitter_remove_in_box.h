// The light objects of the path emitters' list that lie in a box, destroyed.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8001f7a0, path_emitter_remove_in_box)
