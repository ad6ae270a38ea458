// Culling of an object list against the six view planes that the scene draw
// loads into the GTE's light and light colour matrices: flag 0x8000 set on
// every object wholly outside the view or hidden, cleared on the others.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80080560, object_list_cull)
