// The time-out that bounds every wait of the graphics library on the GPU or
// DMA: 240 vertical blanks or 983,042 checks, then a message, an emptied
// queue and a reset of channel 2 and the GPU's command buffer.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008a908, gpu_timeout_start)
MIPS_FN(0x8008a93c, gpu_timeout_check)
