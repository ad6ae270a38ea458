// The objects' light direction and light colour matrices in RAM, and the
// release of an object's own pose buffers.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007c978, object_light_matrix_set)
MIPS_FN(0x8007c9e4, object_colour_matrix_set)
MIPS_FN(0x8007ca70, object_pose_buffers_free)
