// The controller library's channel state machine: what each channel asks for
// before its frame, what a received or failed frame does to it and to the
// caller's result buffer, and the end of a port's frame.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009ea80, pad_port_done)
MIPS_FN(0x8009eb90, pad_port_post)
MIPS_FN(0x8009f090, pad_prepare)
MIPS_FN(0x8009f240, pad_slot_done)
MIPS_FN(0x8009f5c0, pad_frame_failed)
MIPS_FN(0x8009f87c, pad_task_check)
