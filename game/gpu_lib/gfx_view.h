// The view of the graphics-system set-up: what follows from the screen size,
// the two display buffers' origins, and whether origin and screen-centre
// offset reach the GPU (drawing offset) or the GTE (screen offset); also the
// screen-clearing fill packet of each buffer and its link into a table.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8008b244, gfx_view_init)
MIPS_FN(0x8008b464, gfx_sort_clear)
MIPS_FN(0x8008b59c, ot_link_packet)
MIPS_FN(0x8008b5dc, gfx_get_buffer_index)
MIPS_FN(0x8008b5ec, gfx_apply_offset)
MIPS_FN(0x8008b6fc, gfx_apply_clip)
MIPS_FN(0x8008b77c, gfx_define_buffers)
MIPS_FN(0x8008b81c, gfx_center_offset)
