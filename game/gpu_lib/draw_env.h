// The drawing environment: defaults, the GP0 packet built from it, its put
// through the command queue with the library's copy, and its read-back.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80087e5c, draw_env_init)
MIPS_FN(0x8008895c, draw_env_put)
MIPS_FN(0x80088a1c, draw_env_put_linked)
MIPS_FN(0x80088af4, draw_env_get)
MIPS_FN(0x80089418, draw_env_packet_build)
MIPS_FN(0x80089220, draw_env_prim_set)
