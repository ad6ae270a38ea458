// The resource hash: one 40-byte record per texture image, found by its
// 32-bit id in 512 buckets (id & 511), each a doubly linked chain, newest
// first; the walk over every record, the collection of idle placed records
// and the giving back of a model set's uses.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006e178, resource_create)
MIPS_FN(0x8006e1ec, resource_remove)
MIPS_FN(0x8006e278, resource_find)
MIPS_FN(0x8006e2c4, resource_iter_start)
MIPS_FN(0x8006e2dc, resource_iter_next)
MIPS_FN(0x8006e394, model_set_drop_resources)
MIPS_FN(0x8006e414, resources_collect)
