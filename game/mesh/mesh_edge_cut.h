// The mesh routine's edge cut: where an edge of the current polygon crosses
// the clip plane, appended as a new vertex (view-space position, projected
// screen position, clip word with no outcode) with the edge's texture pair
// interpolated into the GTE's colour FIFO; one entry per edge into one body.
// And the start of a three-vertex deferred record copied from the polygon's.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80083bf4, mesh_edge_cut_01)
MIPS_FN(0x80083c0c, mesh_edge_cut_12)
MIPS_FN(0x80083c24, mesh_edge_cut_20)
MIPS_FN(0x80083c3c, mesh_edge_cut_13)
MIPS_FN(0x80083c54, mesh_edge_cut_32)
MIPS_FN(0x80083e54, mesh_triangle_copy)
