// Clearing an output buffer and unpacking a zero-run-coded byte stream into it.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x800717b8, block_clear)
MIPS_FN(0x80071a00, block_clear_tail)
