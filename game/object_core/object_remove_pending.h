// Whether an actor is marked for removal.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80062f48, object_remove_pending)
