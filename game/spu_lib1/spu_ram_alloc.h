// Sound RAM handed out in blocks from a table that the caller supplies
// (SpuRamBlock entries: blocks in use, free blocks, and a tail holding the rest
// of sound RAM), and the in-use test that the reverb routines ask.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009532c, spu_ram_table_init)
MIPS_FN(0x8009538c, spu_ram_alloc)
MIPS_FN(0x8009565c, spu_ram_table_tidy)
MIPS_FN(0x8009595c, spu_ram_free)
MIPS_FN(0x80095dec, spu_ram_in_use_from_bytes)
MIPS_FN(0x80095e6c, spu_ram_in_use_from)
