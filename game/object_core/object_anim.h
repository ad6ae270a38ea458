// An actor's animation: started once between two frames or as a loop,
// stepped by its 16.16 speed, and asked whether a frame was crossed since the
// class's last think step.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80063038, object_set_anim)
MIPS_FN(0x80063118, object_set_anim_loop)
MIPS_FN(0x80063164, object_anim_step)
MIPS_FN(0x8006325c, object_anim_passed_frame)
