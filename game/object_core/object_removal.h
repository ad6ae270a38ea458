// An actor's removal request (list flag 0x40), which the list runner carries
// out over two passes.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80062f0c, object_mark_remove)
MIPS_FN(0x80062f48, object_remove_pending)
