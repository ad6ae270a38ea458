// RAM words that the world drawing sets for the mesh drawing routine and the
// object drawing passes before each mesh.
#pragma once
#include "runtime/types.h"

namespace world {

constexpr u32 mesh_vertex_table = 0x800ffac0;  // address of the transformed vertex table
constexpr u32 mesh_colours = 0x800ffb04;       // colour table of the palette colour paths
constexpr u32 mesh_ot = 0x800ffb30;            // ordering table the meshes are linked into

}  // namespace world
