// Precise vertices for the shapes of the light-object 3-D pass (lobj_draw_3d):
// after the pass has written a shape with the GTE's integer projection, its
// hook rebuilds the shape from the object's record with the precise
// projection and rewrites the vertex words and their shadows. Each reads the
// pass's registers and stack words at its site, changes no register and does
// nothing unless a hardware renderer runs.
#pragma once
#include "runtime/cpu_context.h"

constexpr u32 sine_table_addr = 0x800f863c;  // 4096 entries {s16 sin, s16 cos}, 4096 = 1.0

// Radial fan: s4 = the object, the word at sp+240 = where its primitives
// begin; the triangles and quads follow spoke by spoke up to the primitive pointer.
void precise_lobj_hook_1(CpuContext* ctx);
// Sprite quad: t6 = the object, t2 = the 40-byte quad, the s32 at sp+104 the
// divisor of the pass's integer size test.
void precise_lobj_hook_2(CpuContext* ctx);
// Flat triangle: a1 = the triangle, a2 = the object; collapsed when a corner
// is nearer than the near depth.
void precise_lobj_hook_3(CpuContext* ctx);
// Textured quad from four points: s0 = the quad, s1 = the object.
void precise_lobj_hook_4(CpuContext* ctx);
// Faces of a four-point solid: a0 = the end of the last face, s1 = the solid,
// the pass's screen words of its points at sp+176, +184, +192, +200.
void precise_lobj_hook_5(CpuContext* ctx);
// A clipped segment of a polyline: form 0 a shaded line in a0, form 1 a flat
// line in a1; the segment's points and clip parameters in the scratchpad.
void precise_lobj_hook_6(CpuContext* ctx, u32 form);
// Two-point line: a1 = the shaded line, s0 = the object.
void precise_lobj_hook_7(CpuContext* ctx);
// Beam segment: s0 = the 40-byte quad, s6 = the object; segments of linked
// objects in adjacent quads share their corners.
void precise_lobj_hook_8(CpuContext* ctx);

// The scratchpad segment (points A and B, clip parameters t0 and t1) as a line
// from A + t0 (B - A) to A + t1 (B - A), stored at the two vertex words.
void precise_segment_line(CpuContext* ctx, u32 addr0, u32 addr1);
