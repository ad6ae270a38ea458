// Particles: flat-coloured dots and rectangles on list 0x800ff440 that fly
// from a point, slow down, fall or rise, fade and end after a random
// lifetime; the emitter settings that particle_spawn builds them from.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80034ef4, particle_base_create)
MIPS_FN(0x80034f38, particle_base_destroy)
MIPS_FN(0x80034f9c, particle_emitter_direction_set)
MIPS_FN(0x80034fc4, particle_emitter_spread_set)
MIPS_FN(0x80034fec, particle_aim_velocity)
MIPS_FN(0x800350e8, particle_emitter_size_set)
MIPS_FN(0x800350fc, particle_emitter_rgb_set)
MIPS_FN(0x80035110, particle_emitter_rgb2_set)
MIPS_FN(0x80035124, particle_spawn)
MIPS_FN(0x8003525c, particle_destroy)
MIPS_FN(0x800352b0, particle_update)

namespace particle {

constexpr u32 base_class = 0x800a1ca8;
constexpr u32 spawned_class = 0x800a1c90;
constexpr u32 list = 0x800ff440;

// The particle's fields (88-byte block).
constexpr u32 age = 8;        // s16
constexpr u32 lifetime = 10;  // u16
constexpr u32 tag = 72;       // packet words after the tag, in the top byte
constexpr u32 colour = 76;    // red, green, blue, then the command byte +79
constexpr u32 command = 79;   // 0x68 dot, 0x60 rectangle, | 0x02 semi-transparent
constexpr u32 size = 80;      // width | height << 16, 1 for a dot
constexpr u32 fade = 84;      // red, green, blue steps

// The emitter.
constexpr u32 direction = 0x800ff414;    // 3 x s16
constexpr u32 spread = 0x800ff41c;       // 3 x s16
constexpr u32 size_word = 0x800ff424;
constexpr u32 semi_transparent = 0x800ff428;
constexpr u32 emit_colour = 0x800ff42c;  // 3 bytes
constexpr u32 emit_fade = 0x800ff430;    // 3 bytes

}  // namespace particle
