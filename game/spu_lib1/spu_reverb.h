// The reverb: one of ten types (a preset of the 32 configuration registers
// and a work area at the end of sound RAM), its depth, the delay and feedback
// of the two delay types, the master switch, and the clear of a type's work
// area; a type and the master are refused while an allocated block lies in
// the work area.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80095d1c, spu_reverb_enable)
MIPS_FN(0x80095efc, spu_reverb_attr_set)
MIPS_FN(0x800963dc, spu_reverb_regs_write)
MIPS_FN(0x800968dc, spu_reverb_area_clear)
