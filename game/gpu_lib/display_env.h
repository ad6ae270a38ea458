// The display environment: its defaults, its put as GP1 words (the mode and
// the ranges only when they changed), its read-back, and the video mode.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80087f10, display_env_init)
MIPS_FN(0x80088b28, display_env_put)
MIPS_FN(0x80089020, display_env_get)
MIPS_FN(0x80087f60, video_mode_get)
MIPS_FN(0x80087f4c, video_mode_set)
