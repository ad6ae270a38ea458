// Sound banks: a bank's header image checked, one of 16 slots reserved, its
// programs numbered, its samples placed in sound RAM and their addresses
// written into its program records; the samples' transfer, its wait, and the
// slot's close.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800936dc, spu_bank_close)
MIPS_FN(0x8009375c, spu_bank_open)
MIPS_FN(0x80093790, spu_bank_place_alloc)
MIPS_FN(0x800937fc, spu_bank_open_at)
MIPS_ALIAS(0x80093830, spu_bank_open_at)
MIPS_FN(0x80093864, spu_bank_place_fixed)
MIPS_FN(0x8009386c, spu_bank_header_open)
MIPS_FN(0x80093c4c, spu_bank_transfer)
MIPS_FN(0x80093d0c, spu_bank_transfer_wait)
