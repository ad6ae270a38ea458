// Opening a sequence: the lowest free handle taken and the sequence data's
// header and first delta time read into its first record, with the per-tick
// step worked out from the tempo, the resolution and the tick rate; and the
// library's sound-chip shutdown step.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008e14c, seq_open)
MIPS_FN(0x8008e21c, seq_header_read)
MIPS_FN(0x8008e70c, seq_spu_quit)
