// Cheat codes typed with the buttons of port 1 while L1 is held in the pause
// menu, and the forgetting of the letters typed so far.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80076d44, cheat_code_clear)
MIPS_FN(0x80076d6c, cheat_code_input)
MIPS_BODY(cheat_code_input)
// The actions of the twelve codes: each runs on into the common end (the menu
// sound, result 1).
#define cheat_code_input_LABELS(X, Y) \
    X(cheat_code_input, 0x80076fd4)   \
    X(cheat_code_input, 0x80076ff4)   \
    X(cheat_code_input, 0x80077028)   \
    X(cheat_code_input, 0x80077048)   \
    X(cheat_code_input, 0x80077068)   \
    X(cheat_code_input, 0x80077088)   \
    X(cheat_code_input, 0x800770a8)   \
    X(cheat_code_input, 0x800770c8)   \
    X(cheat_code_input, 0x800770e8)   \
    X(cheat_code_input, 0x800770f8)   \
    X(cheat_code_input, 0x80077118)   \
    X(cheat_code_input, 0x80077138)
