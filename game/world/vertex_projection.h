// Projection of a model part's vertex records into the vertex work area: one
// screen entry {x, y, depth, outcode, complement} per record, the view-space
// x and y 8,000 bytes above it, and the AND of all code pairs as the result.
// The offset projection moves every vertex by a vector first and places the
// part's trailing offset vertices on the screen beside a projected line; the
// shared projection lets the parts of a jointed model meet at the same
// projected points through a stack of entries at the work area's top.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800809b0, vertices_project_offset)
MIPS_FN(0x80080d84, vertices_project)
MIPS_FN(0x80080ef4, vertices_project_shared)
MIPS_FN(0x8008128c, vertices_mark_plane)
MIPS_FN(0x8008131c, vertices_project_far)

namespace world {

// Entries of the vertex work area; a part with more vertices is refused.
constexpr u32 vertex_work_entries = 1000;
// Outcode bits of a screen entry.
constexpr u32 out_right = 0x01, out_left = 0x02, out_bottom = 0x04, out_top = 0x08;
constexpr u32 out_near = 0x10, out_far = 0x20, out_gte_error = 0x40, out_plane = 0x80;

// The code pair of outcode c: c in the low byte, its complement above.
inline u32 code_pair(u32 c) { return c | ((~c & 0xff) << 8); }

// The view window's limits into t2-t7: right, bottom, left, top, near, far.
void view_limits_load(CpuContext* ctx);
// Outcode of a screen point and depth against the limits in t2-t7; bits
// 0x01-0x08 inverted behind the eye, the far limit only when asked.
u32 outcode(const CpuContext* ctx, s32 sx, s32 sy, s32 z, bool test_far);

}  // namespace world
