// The graphics library's reset and mode entries: reset levels, trace level,
// queue mode, done callback, display enable and the synchronisation entry.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x80087f7c, gpu_reset)
MIPS_FN(0x800880f0, gpu_set_trace_level)
MIPS_FN(0x8008814c, gpu_set_queue_mode)
MIPS_FN(0x800881f0, gpu_get_trace_level)
MIPS_FN(0x80088200, gpu_set_done_callback)
MIPS_FN(0x80088260, gpu_display_enable)
MIPS_FN(0x800882f8, gpu_lib_op15)
