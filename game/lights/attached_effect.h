// The attached-effect sprite class: sprites on list 0x800ff438 that actor
// code ties to actors.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80034d88, attached_effect_create)
MIPS_FN(0x80034de8, attached_effect_destroy)
