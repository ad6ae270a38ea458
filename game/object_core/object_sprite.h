// The attached sprite of an actor (its ground shadow).
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80062dd8, object_sprite_update)
