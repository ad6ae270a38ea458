// Three small setters of actor fields, entered only by their addresses.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8002e10c, actor_position_set)
MIPS_FN(0x8002e12c, actor_anim_frame_before_set)
MIPS_FN(0x8002e134, actor_anim_frame_after_set)
