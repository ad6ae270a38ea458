// The driver's hardware reset with GPU-kind detection, and the byte fill the
// library initialises its state with.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008a67c, gpu_driver_reset)
MIPS_FN(0x8008aa80, gpu_type_detect)
MIPS_FN(0x8008af60, gpu_fill_bytes)
