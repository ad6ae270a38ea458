// The blend of one orientation toward another by a fraction (4096 = all the
// way), along the shorter arc: by the sine table's angles, or linearly when
// the two are within 128/4096 of each other.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80076800, quat_slerp)
