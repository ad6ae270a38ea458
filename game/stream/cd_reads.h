// Disc positions and data reads of the game's CD-ROM library: the position
// format of the drive (minute, second and frame in BCD, logical sector n at
// position n + 150) and the one read of consecutive sectors that the drive's
// data-ready interrupts carry into RAM.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80098258, cd_sector_to_pos)
MIPS_FN(0x8009835c, cd_pos_to_sector)
MIPS_FN(0x8009a4bc, cd_read_ready_callback)
MIPS_FN(0x8009a71c, cd_read_dma_callback)
MIPS_FN(0x8009a7e8, cd_read_start)
MIPS_FN(0x8009a9d8, cd_read_abort)
MIPS_FN(0x8009aa6c, cd_read)
MIPS_FN(0x8009ab6c, cd_read_sync)
