// Model look-ups: a model id to its index within a set, a model id to the
// first world object showing it, and an object's model and model id.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8006e050, object_model_item)
MIPS_FN(0x8006e080, model_lookup)
MIPS_FN(0x8006e0d0, model_object_find)
MIPS_FN(0x8006e148, object_model_id)
