// Respawn triggers: a far actor handed over to a small record that spawns its
// level entry again when the player comes near.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006fb04, triggers_clear)
MIPS_FN(0x8006fb60, triggers_destroy_all)
MIPS_FN(0x8006fbb0, trigger_add)
MIPS_FN(0x8006fc00, trigger_dtor)
MIPS_FN(0x8006fc84, object_park_far)
MIPS_FN(0x8006fd18, triggers_respawn_near)
MIPS_FN(0x8006fdc8, trigger_base_dtor)

namespace trigger {

constexpr u32 list = 0x800ff7dc;          // the first trigger; 0 for none
constexpr u32 class_record = 0x800a3acc;
constexpr u32 base_class_record = 0x800a3adc;
constexpr u32 size = 24;
constexpr u32 entry = 4;      // u16 level entry
constexpr u32 health = 6;     // s16; negative keeps the class's own
constexpr u32 position = 8;   // Vec3
constexpr u32 next = 20;
constexpr u32 far = 9000;     // whole units

}  // namespace trigger
