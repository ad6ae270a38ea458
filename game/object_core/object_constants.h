// Constant vectors of the game's data written once at start: the object
// core's fifteen offset vectors and five small triples, and the zero vector
// and zero angle triple the game copies and passes around.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800622e0, object_core_constants_init)
MIPS_FN(0x80063928, zero_vectors_init)

namespace object_constants {

constexpr u32 zero_vector = 0x800a71cc;  // Vec3 (0, 0, 0)
constexpr u32 zero_angles = 0x800ff5e4;  // ShortVec3 (0, 0, 0)

}  // namespace object_constants
