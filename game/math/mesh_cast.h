// The exact stage of a segment cast against one mesh: its vertices moved
// into the segment's frame (where the segment runs along +z from the origin)
// with outcodes against six bounds, and its faces tested against the z axis,
// the nearest hit kept in the SegmentCast record.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80084d4c, mesh_transform_outcodes)
MIPS_FN(0x80084e24, segment_cast_mesh_faces)
