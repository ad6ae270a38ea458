// Perspective projection of one vertex register (RTPS, RTPT).
#pragma once
#include "runtime/gte_arith.h"

// Projects vertex register n; the last vertex of a command also sets the
// depth-cue MAC0 and IR0. Sets *divide_overflow when the division overflowed.
void gte_project_vertex(GteOp& op, int n, bool last, bool* divide_overflow);
