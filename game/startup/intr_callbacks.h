// The interrupt library's public entries: wrappers over its operation table,
// and the dispatcher state and hardware mask getters.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008655c, intr_callbacks_init)
MIPS_FN(0x8008658c, intr_handler_set)
MIPS_FN(0x800865bc, dma_callback_set)
MIPS_FN(0x800865ec, vsync_callback_set)
MIPS_FN(0x80086620, vsync_callback_slot_set)
MIPS_FN(0x80086650, intr_callbacks_stop)
MIPS_FN(0x80086680, intr_callbacks_restart)
MIPS_FN(0x800866b0, intr_state_get)
MIPS_FN(0x800866c0, intr_mask_get)
MIPS_FN(0x800866d8, intr_mask_set)
