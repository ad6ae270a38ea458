// The game's memory-card set-up.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80010610, card_init)
