// The card library's patches of the console kernel in RAM, and the code it
// copies there. Under this system's BIOS the kernel tables it reads hold
// zeros and no kernel code runs from RAM, so the patches change nothing that
// runs; they still write what the game writes.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009ffbc, card_kcode_ctrl_write)
MIPS_FN(0x8009ffe8, card_kcode_ack_wait)
MIPS_FN(0x800a002c, card_kcode_jump)
MIPS_FN(0x800a0040, card_kcode_call)
MIPS_FN(0x800a0054, card_kpatch_exception)
MIPS_FN(0x800a00e8, card_kpatch_driver)
MIPS_FN(0x800a0158, card_kcode_copy)
MIPS_FN(0x800a018c, card_kpatch_stop)
