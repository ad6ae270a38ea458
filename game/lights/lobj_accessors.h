// One-line accessors of light-object fields, reached only through the
// game's class records.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8003a060, lobj_set_word96_to_1)
MIPS_FN(0x8003a06c, lobj_set_byte108)
MIPS_FN(0x8003a074, lobj_spin_step)
MIPS_FN(0x8003a0b0, lobj_get_half96)
MIPS_FN(0x8003a0bc, lobj_set_half96)
MIPS_FN(0x8003a120, lobj_set_word188)
MIPS_FN(0x8003a128, lobj_set_word192)
MIPS_FN(0x8003a130, lobj_get_byte90)
MIPS_FN(0x8003a14c, lobj_set_half64)
