// The player's per-frame update, entry 4 of its class record.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8005f688, player_update)
