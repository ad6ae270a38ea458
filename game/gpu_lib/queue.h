// The command queue: a 64-entry ring of driver operations run one after
// another behind DMA channel 2's completions, and the synchronisation entry.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008a148, gpu_queue_add_ref)
MIPS_FN(0x8008a16c, gpu_queue_add)
MIPS_FN(0x8008a41c, gpu_queue_run)
MIPS_FN(0x8008a7cc, gpu_sync)
