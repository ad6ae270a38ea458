// The model-set table and its loading.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006dfa0, model_sets_init)
MIPS_FN(0x8006ee2c, model_sets_reset)
MIPS_FN(0x8006f004, world_sets_release)
MIPS_FN(0x8006f29c, model_set_declare)
MIPS_FN(0x8006f7d8, model_set_load)
