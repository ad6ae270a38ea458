// Casting a segment through the world: the record that a cast fills (start
// and end points, the nearest hit's distance, the segment's length and what
// was hit), prepared and cast against the world geometry, then against the
// objects.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007bb24, world_segment_cast)
MIPS_FN(0x8007dd04, segment_cast_objects)

// The fields of a segment-cast record that its callers fill or read.
namespace cast {
constexpr u32 start = 0;          // Vec3
constexpr u32 end = 12;           // Vec3
constexpr u32 nearest = 64;       // s32: distance of the nearest hit from the start
constexpr u32 length = 68;        // s32, whole units
constexpr u32 hit = 104;          // word: what was hit, 0 = nothing
constexpr u32 word_132 = 132;     // s32, -1 after preparation
constexpr u32 object_pass = 136;  // u8, cleared by the callers before the object pass
constexpr u32 byte_137 = 137;     // u8
}  // namespace cast
