// The CD-ROM library's waits (a command's end, sector data, a DMA transfer's
// end), the sector transfers through DMA channel 3 and their public entries.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80097d90, cd_sync_wait_public)
MIPS_FN(0x80097db0, cd_ready_wait_public)
MIPS_FN(0x800981d4, cd_data_dma_read_public)
MIPS_FN(0x800981f4, cd_data_dma_start_public)
MIPS_FN(0x80098214, cd_dma_callback_set)
MIPS_FN(0x80098238, cd_data_dma_wait_public)
MIPS_FN(0x80098938, cd_sync_wait)
MIPS_FN(0x80098bb8, cd_ready_wait)
MIPS_FN(0x80099704, cd_data_dma_wait)
MIPS_FN(0x8009986c, cd_data_dma_read)
MIPS_FN(0x8009996c, cd_data_dma_start)
