// The mesh routine's small helpers of its colour paths: the packet's first
// colour word, colour-table look-ups, intensity vectors into IR1-IR3, and the
// size test that sends a large polygon to subdivision.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80082188, mesh_colour_word_store)
MIPS_FN(0x800821a4, mesh_colour_lookup)
MIPS_FN(0x800821b8, mesh_vector_load)
MIPS_FN(0x800821c8, mesh_colour_ir_set)
MIPS_FN(0x800821e0, mesh_vector_load_ir)
MIPS_FN(0x80082200, mesh_colour_lookup_ir)
MIPS_FN(0x80082224, mesh_colour_vector_load_ir)
MIPS_FN(0x80082254, mesh_work_ir_load)
MIPS_FN(0x80082384, mesh_subdivide_test)
