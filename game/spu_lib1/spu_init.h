// The library's start-up (the SPU reset to a silent, enabled state, the state
// words given their working values, the DMA completion routine and the
// transfer-end event set up) and its shut-down.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009459c, spu_init)
MIPS_FN(0x800945bc, spu_init_mode)
MIPS_FN(0x800946a4, spu_events_open)
MIPS_FN(0x8009471c, spu_hw_reset)
MIPS_FN(0x8009529c, spu_quit)
