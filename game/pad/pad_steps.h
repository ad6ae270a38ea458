// The five steps of a port's frame, run one after the other by the step
// dispatcher: select, command, id, ready and data.
#pragma once
#include "runtime/kit.h"

MIPS_FN(0x8009e1bc, pad_step_select)
MIPS_FN(0x8009e1fc, pad_step_command)
MIPS_FN(0x8009e2d4, pad_step_id)
MIPS_FN(0x8009e394, pad_step_ready)
MIPS_FN(0x8009e420, pad_step_data)
