// Multi-part light objects: rings of points drawn as a camera-facing disc,
// their set-up and their colours and radii.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80034598, multipart_base_init)
MIPS_FN(0x80034918, multipart_points_set_odd)
MIPS_FN(0x80034958, multipart_points_set_even)
MIPS_FN(0x800349d0, multipart_row_set)
MIPS_FN(0x80034a18, multipart_code_colour_set)
MIPS_FN(0x80034a44, multipart_colour_set_all)
MIPS_FN(0x80034a9c, multipart_row_colour_set)
