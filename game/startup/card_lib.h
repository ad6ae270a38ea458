// The game's memory-card library wrappers over the BIOS card driver.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009fa0c, card_clear_new_flag)
MIPS_FN(0x8009fa6c, card_lib_init)
MIPS_FN(0x8009fad8, card_lib_start)
MIPS_FN(0x8009fb10, card_lib_stop)
