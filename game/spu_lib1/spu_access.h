// The library's small services: a register written by index, the fixed busy
// wait between register steps, and the DMA channel 4 completion routine's setter.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80095028, spu_reg_set)
MIPS_FN(0x800951f4, spu_delay)
MIPS_FN(0x8009526c, spu_dma_callback_set)
