// Loaders that leave a transform in the GTE for the drawing code that
// follows: a translation alone, a ShortMatrix (3 x 3 rotation and a 16-bit
// translation at +18), and a model part's ShortMatrix composed under its
// parent's Matrix and a light matrix.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80084504, render_set_translation)
MIPS_FN(0x80084530, render_load_short_matrix)
MIPS_FN(0x80084578, render_compose_matrix)
