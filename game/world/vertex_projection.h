// Projection of a model part's vertex records into the vertex work area: one
// screen entry {x, y, depth, outcode, complement} per record, the view-space
// x and y 8,000 bytes above it, and the AND of all code pairs as the result.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80080d84, vertices_project)
MIPS_FN(0x8008128c, vertices_mark_plane)
MIPS_FN(0x8008131c, vertices_project_far)

namespace world {

// Entries of the vertex work area; a part with more vertices is refused.
constexpr u32 vertex_work_entries = 1000;
// Outcode bits of a screen entry.
constexpr u32 out_right = 0x01, out_left = 0x02, out_bottom = 0x04, out_top = 0x08;
constexpr u32 out_near = 0x10, out_far = 0x20, out_gte_error = 0x40, out_plane = 0x80;

}  // namespace world
