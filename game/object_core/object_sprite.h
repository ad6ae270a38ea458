// The attached sprite of an actor (its ground shadow): a flat quad on list
// 0x800ff444, switched on and off by a list flag, placed and shaded on every
// update; an actor's one-shot latches and its push on other actors.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80062c50, object_push_away)
MIPS_FN(0x80062d24, object_lock_bits)
MIPS_FN(0x80062d70, object_sprite_enable)
MIPS_FN(0x80062d84, object_sprite_remove)
MIPS_FN(0x80062dd8, object_sprite_update)

namespace object_sprite {

constexpr u32 frames_name = 0x800ff5f0;  // eight characters: the sprite's frame list
constexpr u32 lock_bits = 172;           // u8 of the actor: eight one-shot latches
constexpr u32 velocity = 104;            // Vec3 of the actor
constexpr u32 centre = 184;              // Vec3 of the actor: the sprite's centre
constexpr u32 fade_value = 202;          // s16 of the actor: 0 full strength
constexpr u32 depth_bias = 32;

}  // namespace object_sprite
