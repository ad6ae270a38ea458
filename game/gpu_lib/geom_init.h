// The geometry library's start-up: the GTE made usable and given its
// defaults, and the exception handler's patch with the two six-word code
// sequences it compares and copies (entries of their own in the table).
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80087104, geom_init)
MIPS_FN(0x80087bbc, geom_patch_exception_handler)
MIPS_FN(0x80087c68, geom_patch_expected)
MIPS_FN(0x80087c80, geom_patch_replacement)
