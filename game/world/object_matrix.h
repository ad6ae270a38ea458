// An actor's model matrix from its rotation, scale and position.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007fdf0, object_matrix_update)
