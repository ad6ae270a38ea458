// The light-object system.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80032a0c, lobj_init)
MIPS_FN(0x80032b64, lobj_delete_transient)
