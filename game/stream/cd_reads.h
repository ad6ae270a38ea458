// Disc positions and data reads of the game's CD-ROM library.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80098258, cd_sector_to_pos)
MIPS_FN(0x8009835c, cd_pos_to_sector)
MIPS_FN(0x8009aa6c, cd_read)
MIPS_FN(0x8009ab6c, cd_read_sync)
