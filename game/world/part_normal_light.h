// Lighting of a part's normals into the normal colour buffer that the mesh
// drawing reads: per normal the three intensities of the GTE's colour
// lighting with white as the colour.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80081794, part_normal_light)

namespace world {

constexpr u32 normal_colour_buffer = 0x800f3e70;  // 8 bytes an entry

}  // namespace world
