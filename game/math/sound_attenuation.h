// The volume pair of a positional sound heard from the camera object: falloff
// between a near and a far distance, the split between two channels by the
// sound's direction from the camera's heading, and a flag for sounds behind.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80067e9c, sound_attenuation)
