// The public transfer entries: mode, start address, write, and the flag that
// one transfer at a time holds, given back when the transfer-end event came.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80096c4c, spu_transfer_write)
MIPS_FN(0x80096cac, spu_transfer_addr_set)
MIPS_FN(0x80096d0c, spu_transfer_mode_set)
MIPS_FN(0x80096d3c, spu_transfer_check)
MIPS_FN(0x80096dec, spu_transfer_pending_set)
MIPS_FN(0x80096e14, spu_transfer_pending)
