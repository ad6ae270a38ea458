// The player's checks that bind it to something outside it: engaging the
// nearby objects that offer themselves, attaching to an object's facing line
// and catching a ledge; and the marks the engaged objects carry afterwards.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8005ebd0, player_try_engage_a)
MIPS_FN(0x8005ec7c, player_try_engage_b)
MIPS_FN(0x8005eedc, player_try_attach)
MIPS_FN(0x8005f300, player_ledge_grab)
MIPS_FN(0x80061d80, engage_mark_a)
MIPS_FN(0x80062034, engage_mark_b)
