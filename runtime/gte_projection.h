// Perspective projection of vertex registers (RTPS, RTPT).
#pragma once
#include "runtime/gte_arith.h"

// Projects vertex 0 (RTPS) or vertices 0, 1 and 2 (RTPT); the last vertex
// also sets the depth-cue MAC0 and IR0. A divide overflow sets its FLAG bit.
void gte_project(GteOp& op, bool triple);
