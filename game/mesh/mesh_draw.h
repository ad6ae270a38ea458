// The mesh drawing routine: a list of polygon records over the transformed
// vertex table becomes GPU packets linked into the ordering table at their
// depth, culled, fogged, coloured and lit on the GTE.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800817fc, mesh_draw)
MIPS_BODY_EXIT(mesh_draw)

// The strip routines: one row of small quads of a subdivision grid each
// (flat, gouraud, textured, gouraud textured), entered from the grid drivers
// inside the routine. One that finds the primitive area full finishes the
// whole call instead of returning.
MIPS_FN(0x800827a4, mesh_strip_flat)
MIPS_FN(0x80082930, mesh_strip_gouraud)
MIPS_FN(0x80082b14, mesh_strip_textured)
MIPS_FN(0x80082d1c, mesh_strip_gouraud_textured)

#define mesh_draw_LABELS(X, Y)          \
    Y(mesh_draw, 0x800827a4)            \
    Y(mesh_draw, 0x80082930)            \
    Y(mesh_draw, 0x80082b14)            \
    Y(mesh_draw, 0x80082d1c)
