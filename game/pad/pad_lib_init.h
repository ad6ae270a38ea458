// The controller library's initialisation over the game's two receive buffers.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009e79c, pad_lib_init)
