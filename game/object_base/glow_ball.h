// The glow ball: a light object that flies at a constant speed, turns
// gradually toward a target point and ends after a lifetime, carrying a
// multi-part glow disc along.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8004b08c, actor_multipart_effect_create)
MIPS_FN(0x8004b23c, actor_multipart_effect_destroy)
MIPS_FN(0x8004b2b8, actor_multipart_effect_update)

namespace glow_ball {
constexpr u32 age = 8;            // u16
constexpr u32 lifetime = 10;      // u16
constexpr u32 position = 24;      // Vec3
constexpr u32 velocity = 36;      // Vec3
constexpr u32 speed = 48;         // word, whole units per update
constexpr u32 target = 72;        // Vec3
constexpr u32 heading = 84;       // ShortVec3
constexpr u32 turn = 90;          // ShortVec3, angular velocity
constexpr u32 turn_step = 96;     // ShortVec3, angular acceleration
constexpr u32 part = 104;         // the glow part, 0 = none
constexpr u32 ball_class = 0x800a2b70;
constexpr u32 ball_size = 108;
constexpr u32 part_size = 104;
constexpr u32 part_kept = 66;     // u8 of the part: left by the transient sweep
}  // namespace glow_ball
