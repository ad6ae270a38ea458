// The model-set table: 40 records found by name, declared into a ring of 20
// load requests, released one by one or all but the kept ones; the two world
// slots and the list of their sets' world objects.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006dfa0, model_sets_init)
MIPS_FN(0x8006ebf4, world_set_link)
MIPS_FN(0x8006ecac, world_set_unlink)
MIPS_FN(0x8006ed70, model_set_find)
MIPS_FN(0x8006edd4, model_set_release_by_name)
MIPS_FN(0x8006ee2c, model_sets_reset)
MIPS_FN(0x8006ee94, model_set_release)
MIPS_FN(0x8006ef74, model_sets_sweep)
MIPS_FN(0x8006f004, world_sets_release)
MIPS_FN(0x8006f29c, model_set_declare)
MIPS_FN(0x8006f4d0, model_slot_index)
