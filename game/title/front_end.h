// The title screen and its menus, and the closing text roll after the last
// level.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80011ba0, front_end_run)
MIPS_FN(0x80014bfc, text_roll_run)
