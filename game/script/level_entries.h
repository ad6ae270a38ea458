// The level-entry table: entries by index and by name, the checkpoint start.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006613c, level_entry_get)
MIPS_FN(0x80063dd4, checkpoint_find)
MIPS_FN(0x80063e7c, checkpoint_start)
MIPS_FN(0x80063f4c, level_load)
MIPS_FN(0x800772b8, camera_object_create)
