// A ground object's word +120 and byte +130, set after its creation.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8002005c, ground_object_set)
