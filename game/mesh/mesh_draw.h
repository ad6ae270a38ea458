// The mesh drawing routine: a list of polygon records over the transformed
// vertex table becomes GPU packets linked into the ordering table at their
// depth, culled, fogged, coloured and lit on the GTE.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800817fc, mesh_draw)
MIPS_BODY(mesh_draw)
// The routine's further entries (the strip routines) enter its body here.
#define mesh_draw_LABELS(X, Y)
