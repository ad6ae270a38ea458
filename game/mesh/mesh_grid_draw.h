// The mesh routine's grid writers: the eight grid drivers that draw a large
// polygon as a chain of small packets over its subdivision grid, the four
// strip loops they call once per grid row, and the grid end that hands the
// chain to the ordering-table step. Code of `mesh_draw` without entries of its
// own; the strip loops run as the strip routines' entries of its body.
#pragma once
#include "runtime/kit.h"

namespace mesh {

// Where the routine goes on after a grid: the advance step (nothing kept), the
// ordering-table step (t3 = the chain's first packet, v0 = its last, t2 = that
// one's length << 24), or nowhere, a strip routine having finished the call.
enum class GridEnd { advance, link, finished };

// The grid driver whose first instruction is at `driver`, entered with v0 =
// the polygon's packet and t9 = its size measure.
GridEnd grid_draw(CpuContext* ctx, u32 driver);

// The strip loop of the strip routine entered at `entry`: true when it
// returned by its JR RA, false when its space test sent it to the grid end.
bool strip_run(CpuContext* ctx, u32 entry);

// The grid end: the saved registers back, RGBC = 0, and the kept packets'
// chain handed on (advance or link).
GridEnd grid_end(CpuContext* ctx);

}  // namespace mesh
