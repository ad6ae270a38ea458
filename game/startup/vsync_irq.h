// The vertical-blank module of the interrupt library: the count of vertical
// blanks and eight callbacks run at each.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80086c6c, vsync_irq_start)
MIPS_FN(0x80086cc4, vsync_irq_handler)
MIPS_FN(0x80086d30, vsync_op_callback_set)
