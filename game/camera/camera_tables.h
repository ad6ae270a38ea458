// The camera's fixed tables written at once: the camera vector table, the
// shake presets and the view offset; and one-line accessors of single fields
// of the camera object.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007a5fc, camera_tables_reset)
MIPS_FN(0x8007a820, camera_frame_count_get)
MIPS_FN(0x8007a82c, camera_frame_count_clear)
MIPS_FN(0x8007a834, camera_mode_get)
MIPS_FN(0x8007a840, camera_mode_set)
MIPS_FN(0x8007a848, camera_turn_limit_set)
MIPS_FN(0x8007a850, camera_follow_gain_set)
MIPS_FN(0x8007a858, camera_tilt_follow_set)
MIPS_FN(0x8007a860, camera_rail_active)
