// The driver's smallest operations: linked-list DMA on channel 2, the
// ordering-table clear on channel 6, command words by CPU writes, GP1 words
// with their remembered parameter, and GPU information reads.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008a0d0, gpu_list_dma_start)
MIPS_FN(0x8008988c, gpu_ot_clear_dma)
MIPS_FN(0x8008a090, gpu_gp0_words_put)
MIPS_FN(0x8008a058, gpu_gp1_put)
MIPS_FN(0x8008a07c, gpu_gp1_param_get)
MIPS_FN(0x8008a118, gpu_info_read)
