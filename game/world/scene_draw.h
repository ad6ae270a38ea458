// The world's frame: the actors of a list and the far objects drawn, and the
// drawn-frame count.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8007ebc4, render_frame_count_inc)
MIPS_FN(0x8007ebdc, scene_draw)
MIPS_FN(0x8007f138, far_object_list_draw)
