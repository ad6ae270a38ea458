// The single-part model wrappers: project a part's vertex records, drop the
// part when every vertex lies beyond one and the same limit of the view, load
// the lighting state and hand the polygons to the mesh drawing routine. The
// far wrappers place every vertex at the greatest depth and keep the light
// matrix that earlier drawing left; the jointed wrapper loads no lighting (the
// actor's drawer did) and draws nothing for a hidden part.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007f904, model_draw_translated)
MIPS_FN(0x8007fa7c, far_model_draw_a)
MIPS_FN(0x8007fb34, model_draw_jointed)
MIPS_FN(0x8007fc60, model_draw_offset)
MIPS_FN(0x8007fd3c, far_model_draw_b)

namespace world {

// Game data: the light matrix of model_draw_translated, the rows set by the
// object light setter and the columns set by the object colour setter.
constexpr u32 translated_light_matrix = 0x800f3e10;
constexpr u32 object_light_matrix = 0x800ee6f0;
constexpr u32 object_colour_matrix = 0x800ee710;

// ModelPart: counts of vertex records, of the second 8-byte array and of
// polygons; the vertex records from +32, the second array after them and the
// polygons after that.
constexpr u32 part_vertex_count = 4;
constexpr u32 part_second_count = 8;
constexpr u32 part_polygon_count = 12;
constexpr u32 part_vertices = 32;

}  // namespace world
