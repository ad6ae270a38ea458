// The GPU's capture switch for the 60 Hz simulation: whether the GTE records
// its projections (1), averages with the recording (2) or neither (0).
#pragma once
#include "runtime/types.h"

// Sets the capture mode; mode 1 empties the recording; every mode closes the
// current segment and restarts the segment search.
void gpu_reset_prim_lists(u32 mode);
