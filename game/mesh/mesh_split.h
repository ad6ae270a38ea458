// The mesh routine's polygon splitter: a polygon with vertices on both sides
// of the clip plane is not drawn; its part on the kept side is appended to
// the deferred-record buffer as one or two new records over new vertices
// where its edges cross the plane. Code of `mesh_draw` without an entry.
#pragma once
#include "runtime/kit.h"

namespace mesh {

// Entered from the polygon loop with t0-t3 = the four clip words, s0-s3 the
// vertex offsets, a0 the record and t8 its masked flags; the loop goes on at
// its advance step afterwards. A split whose records would not fit in the
// buffer, or whose two new vertices would not fit in the vertex table, is
// dropped before anything is written.
void split_polygon(CpuContext* ctx);

}  // namespace mesh
