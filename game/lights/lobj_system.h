// The light-object system: its set-up at game start, the per-frame pass over
// the 13 lists with its list walker, and the two delete passes with their
// list workers.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80032a0c, lobj_init)
MIPS_FN(0x80032af4, lobj_list_delete_transient)
MIPS_FN(0x80032b64, lobj_delete_transient)
MIPS_FN(0x80032c18, lobj_list_delete_marked)
MIPS_FN(0x80032c88, lobj_delete_marked)
MIPS_FN(0x80037258, lobj_list_run)
MIPS_FN(0x800372b8, lobj_frame_pass)
