// The light-object system.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80032a0c, lobj_init)
MIPS_FN(0x80032b64, lobj_delete_transient)
MIPS_FN(0x80032c88, lobj_delete_marked)
MIPS_FN(0x800372b8, lobj_frame_pass)
