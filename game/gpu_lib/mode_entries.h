// The graphics library's reset and mode entries.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800882f8, gpu_lib_op15)
