// The GPU port's view of the vertex shadows: the precise position of a vertex
// word, and the precise texture coordinates of a texture word, by the RAM
// address the word came from.
#pragma once
#include "runtime/gte_tables.h"

// addr: RAM address of the word (0 = unknown); xy: the packed position the
// GPU received. A shadow whose raw position lies within one pixel on each
// axis gives out = {its x, y moved by that difference, its depth, 0}.
bool shadow_vertex_lookup(u32 addr, u32 xy, ProjectedVertex* out);

// addr: RAM address of the word (0 = unknown); uv: its low 16 bits. A texture
// shadow of exactly that value gives its u and v.
bool shadow_uv_lookup(u32 addr, u32 uv, float* u_out, float* v_out);
