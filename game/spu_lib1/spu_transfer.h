// Moving data between main RAM and sound RAM: through the SPU's data port,
// 64 bytes a chunk, or by DMA channel 4 in 64-byte blocks, ended by the
// channel's completion routine; and the address conversions and register
// utilities that go with them.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009499c, spu_dataport_write)
MIPS_FN(0x80094b5c, spu_dma_complete)
MIPS_FN(0x80094c18, spu_ram_read_blocks)
MIPS_FN(0x80094cc0, spu_dma_control)
MIPS_FN(0x80094f40, spu_ram_write)
MIPS_FN(0x80094fc4, spu_ram_read)
MIPS_FN(0x8009506c, spu_addr_convert)
MIPS_FN(0x80095110, spu_reg_get)
MIPS_FN(0x8009514c, spu_dma_priority_set)
MIPS_FN(0x800951a4, spu_dma_timing_write)
MIPS_FN(0x800951cc, spu_dma_timing_read)
