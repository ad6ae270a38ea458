// The reference vector of object motion.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8003aa20, gravity_set)
