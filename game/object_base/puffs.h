// Sprites tied to actors: a rising puff that starts on an actor's joint and
// dies with the actor, the dark trail puffs it sheds, and a drifting sprite
// that rises to the level's surface and fades there.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8004b428, attached_puff_create)
MIPS_FN(0x8004b51c, attached_puff_destroy)
MIPS_FN(0x8004b570, attached_puff_update)
MIPS_FN(0x8004b68c, trail_puff_create)
MIPS_FN(0x8004b744, trail_puff_destroy)
MIPS_FN(0x8004b798, trail_puff_update)
MIPS_FN(0x8005c11c, attached_sprite_effect)
MIPS_FN(0x8005c264, attached_sprite_destroy)
MIPS_FN(0x8005c2b8, attached_sprite_update)

namespace puffs {
constexpr u32 age = 8;              // u16
constexpr u32 position = 24;        // Vec3
constexpr u32 velocity = 36;        // Vec3
constexpr u32 acceleration = 48;    // Vec3
constexpr u32 shifts = 60;          // 3 x u8
constexpr u32 frame_index = 90;     // s8
constexpr u32 frame_count = 89;     // u8
constexpr u32 frame_rate = 92;      // u16
constexpr u32 size = 94;            // s16
constexpr u32 mode_byte = 109;      // u8: 0x20 additive, 0x40 subtractive
constexpr u32 followed = 112;       // stamped reference {block, stamp}
constexpr u32 joint_point = 120;    // {s16 x, y, z, u16 joint}
constexpr u32 joint = 126;          // u16
constexpr u32 rise = 128;           // u8, attached puff
constexpr u32 level = 129;          // u8, attached puff
constexpr u32 trail_rise = 112;     // u8, trail puff
constexpr u32 grey = 112;           // u8, surface sprite

constexpr u32 puff_class = 0x800a27a8;
constexpr u32 trail_class = 0x800a2790;
constexpr u32 surface_class = 0x800a27c0;
constexpr u32 puff_frames = 0x800a2748;     // the frame list's name
constexpr u32 trail_frames = 0x800ff4f0;
constexpr u32 trail_size = 116;

constexpr u32 tick_count = 0x800ff2f0;
constexpr u32 heap_select = 0x800ff3ac;
constexpr u32 surface_level = 0x800ff37c;
constexpr u32 no_effects = 0x800ff738;
}  // namespace puffs
