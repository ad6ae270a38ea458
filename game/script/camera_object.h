// The camera object's record: creation, destruction, the values scripts set,
// and the camera shake that an enemy event loads.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007741c, camera_object_dtor)
MIPS_FN(0x80077490, camera_obj_value12_set)
MIPS_FN(0x8007749c, camera_obj_value1_set)
MIPS_FN(0x800774a4, camera_obj_value2_set)
MIPS_FN(0x800774ac, camera_obj_value3_set)
MIPS_FN(0x800774b4, camera_obj_value4_set)
MIPS_FN(0x800774bc, object_chain_flag2_set)
MIPS_FN(0x800774ec, enemies_notify)
MIPS_FN(0x80077624, camera_obj_mode_select)

namespace camera_object {

constexpr u32 class_record = 0x800a3da4;
constexpr u32 list = 0x800ff904;   // the first camera object; 0 for none
constexpr u32 count = 0x800ff900;
constexpr u32 size = 580;
constexpr u32 value1 = 536;        // s32
constexpr u32 value2 = 540;        // s32
constexpr u32 value3 = 544;        // s16
constexpr u32 value4 = 546;        // s16
constexpr u32 shake = 548;         // amplitudes, steps, frequencies
constexpr u32 mode = 564;
constexpr u32 turn_rate = 572;

}  // namespace camera_object
