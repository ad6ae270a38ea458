// The walks over the actor lists once per update: the awake lists with their
// two-pass removal, sleep and update, the dormant list's waking, and the
// clearing of the signal flags.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80063738, object_list_clear_flags)
MIPS_FN(0x80063770, object_list_run)
MIPS_FN(0x800638a4, dormant_list_run)
