// The mesh routine's subdivision helpers: the grid set-up, the three matrix
// loaders, the two halves that fill the grid of screen points in the
// scratchpad, and the edge routines that move the points on the polygon's
// edges one pixel outward.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80082394, mesh_grid_setup)
MIPS_FN(0x80082418, mesh_uv_matrix_load)
MIPS_FN(0x80082480, mesh_colour_matrix_load)
MIPS_FN(0x80082508, mesh_vertex_matrix_load)
MIPS_FN(0x80082638, mesh_grid_first_half)
MIPS_FN(0x8008267c, mesh_grid_second_half)
MIPS_FN(0x800826c4, mesh_edge_push)
MIPS_FN(0x8008270c, mesh_grid_edges_triangle)
MIPS_FN(0x80082750, mesh_grid_edges_quad)
