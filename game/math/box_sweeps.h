// Box sweeps for the level scripts: every actor inside a box handed to its
// class (awake lists) or destroyed (dormant list), light objects of the path
// emitters' list removed too; world objects inside a box switched on or off;
// and whether an object is on the world object list.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80067abc, list_remove_in_box)
MIPS_FN(0x80067c20, objects_remove_in_box)
MIPS_FN(0x80067ccc, world_objects_flag_in_box)
MIPS_FN(0x80067ddc, world_object_listed)
