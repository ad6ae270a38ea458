// Ground objects: one created from a type, a position, creation flags, a
// value and a vector.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80020ef8, ground_object_create)
