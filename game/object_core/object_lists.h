// The actor lists: linking at the head, unlinking, sleeping on the dormant
// list and waking onto the home list; placing a new actor from its level
// entry's data.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80062a38, object_list_link)
MIPS_FN(0x80062a64, object_list_unlink)
MIPS_FN(0x80062b0c, object_read_position)
MIPS_FN(0x80062b50, object_read_rotation)
MIPS_FN(0x80062b7c, object_sleep)
MIPS_FN(0x80062bf0, object_wake)
