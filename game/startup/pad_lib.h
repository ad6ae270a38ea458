// The console library's wrappers over the BIOS controller driver. The game
// reads its controllers with its own library and calls none of these; the
// memory-card set-up reads their flag word.
#pragma once
#include "runtime/kit.h"

// 1 while the wrappers' BIOS driver is set up.
inline constexpr u32 pad_lib_active_word = 0x800feeac;

MIPS_FN(0x8009fb3c, pad_lib_active_set)
MIPS_FN(0x8009fb48, pad_lib_active_get)
MIPS_FN(0x8009fb58, pad_lib_init_start)
MIPS_FN(0x8009fbe8, pad_lib_init_8009fbe8)
MIPS_FN(0x8009fc78, pad_lib_start_8009fc78)
MIPS_FN(0x8009fca8, pad_lib_stop_8009fca8)
MIPS_FN(0x8009fce0, pad_irq_handler_add)
MIPS_FN(0x8009fd58, pad_irq_handler_remove)
MIPS_FN(0x8009fd90, pad_irq_body)
MIPS_FN(0x8009fdf8, pad_irq_test)
