// The controller wrappers' patches of the kernel's pad driver in RAM, and the
// calls of the two kernel entries they record. Under this system's BIOS the
// driver's address reads 0, so the patches write zeros over zeros and the
// entries lead to no code.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009fe7c, pad_kernel_call_a)
MIPS_FN(0x8009fe90, pad_kernel_call_b)
MIPS_FN(0x8009fea4, pad_kpatch_driver)
MIPS_FN(0x8009ff1c, pad_kpatch_clear)
