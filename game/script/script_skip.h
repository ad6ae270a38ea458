// Stepping over a script's operands: a string with its pad byte, and a whole
// instruction by its opcode's operand layout.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800650b4, script_skip_string)
MIPS_FN(0x800650ec, script_skip_instruction)
