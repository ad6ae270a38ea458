// The broad phase of a segment cast over objects: every object whose mesh box
// the segment cannot touch, or whose flags keep it out of casts, is stamped
// with the cast's stamp so that the exact test passes it over. The list form
// tests in each object's own frame (position, rotation, scale), the array
// form in world axes with the position only. Both keep their saved registers
// in the scratchpad and their return address in t9.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800849fc, segment_cull_object_list)
MIPS_FN(0x80084c50, segment_cull_object_array)
