// The player's innate weapon.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80022b8c, weapon_innate_init)
