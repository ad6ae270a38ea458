// The world's gravity: the acceleration object classes add per update, with
// its length, a tenth of it and the unit vector against it.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8003aa20, gravity_set)

namespace gravity_words {
constexpr u32 gravity = 0x800a6844;        // Vec3 per update
constexpr u32 up = 0x800a6850;             // Vec3, gravity / -length (4096 = 1.0)
constexpr u32 length = 0x800ff480;         // s32, whole units
constexpr u32 length_tenth = 0x800ffb94;   // s32, length / 10
}  // namespace gravity_words
