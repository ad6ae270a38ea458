// The three lowest classes of every actor's class chain (root, world object,
// character): their constructors and destructors, and the model-set choice.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80062628, object_root_ctor)
MIPS_FN(0x80062650, object_root_dtor)
MIPS_FN(0x800626c8, object_set_model)
MIPS_FN(0x80062924, world_object_ctor)
MIPS_FN(0x800629bc, world_object_dtor)
MIPS_FN(0x80062f64, character_ctor)
MIPS_FN(0x80062fb8, character_dtor)
