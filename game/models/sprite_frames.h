// Named lists of sprite frames that model-set files carry in a section of
// their own: registered while a file is unpacked, found by name (eight
// characters, letter case ignored), removed with their set.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006f048, sprite_frames_register)
MIPS_FN(0x8006f164, sprite_frames_find)
