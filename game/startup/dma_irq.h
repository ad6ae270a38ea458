// The DMA module of the interrupt library: completion callbacks of channels 0-6.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80086d8c, dma_irq_start)
MIPS_FN(0x80086dd8, dma_irq_handler)
MIPS_FN(0x80086f58, dma_op_callback_set)
